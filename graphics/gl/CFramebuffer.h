#pragma once

// Framebuffer objects of the OpenGL device and the factory that makes them and tracks which is bound.
//
// A framebuffer object queues the attachment changes and clears of a pass and performs them when it is
// bound: attachments persist across passes and only differences reach OpenGL, so a pass switch usually
// costs one glBindFramebuffer and the clears. After attachments changed the object checks completeness;
// an incomplete object is logged ("Failed to make complete framebuffer object %x"), is not cleared, and the
// device neither draws into it nor reads from it.
//
// Ownership: the factory hands out objects the caller owns; framebuffer objects are destroyed only through
// CFramebuffer::DeleteFramebufferObject, renderbuffers with delete. Attachments are not owned. Used on the
// render queue with the device's context current.

#include <cstdint>
#include <vector>

#include "graphics/IDevice.h"
#include "graphics/ITexture.h"
#include "graphics/QVGTypes.h"
#include "graphics/gl/CGLContextCheck.h"
#include "math/CIVector.h"
#include "math/CVector.h"

namespace QV::Graphics {

class CFramebuffer;
class CIPhoneColorBufferRenderbuffer;
class CRenderbuffer;
class CDepthTest;
class CScissorTest;
class CommonRenderContext;

// The device's own description of a pass: the caller's descriptor plus the renderbuffers only the device
// puts in.
struct sInternalRenderPassDescriptor {
  QV::Math::CVector4<float> clearColor{0.0f, 0.0f, 0.0f, 0.0f};
  bool clearColorAttachment = false;
  CRenderbuffer* colorRenderbuffer = nullptr;
  CIPhoneColorBufferRenderbuffer* colorBufferRenderbuffer = nullptr;
  const ITexture2D* colorTexture = nullptr;
  float clearDepth = 1.0f;
  bool clearDepthAttachment = false;
  CRenderbuffer* depthRenderbuffer = nullptr;
  const ITexture2D* depthTexture = nullptr;

  sInternalRenderPassDescriptor() = default;
  // The clear colour, both clear flags, the clear depth and both textures; no renderbuffers.
  explicit sInternalRenderPassDescriptor(const sRenderPassDescriptor& descriptor);

  // The size of the first of these that is set: colour texture, colour buffer renderbuffer, colour
  // renderbuffer, depth texture, depth renderbuffer; (0, 0) when none is.
  QV::Math::CIVector2<int> Dimensions() const;
};

class CFramebufferObject {
public:
  enum class EKind : std::int32_t { Texture, Renderbuffer, None };

  // One queued change: an add carries exactly one of the three attachments; a detach none.
  struct sModification {
    QV::Math::CVector4<float> clearColor{0.0f, 0.0f, 0.0f, 0.0f};
    float clearDepth = 1.0f;
    bool add = false;
    bool clear = false;
    EAttachment attachment = EAttachment::Color0;
    const CRenderbuffer* renderbuffer = nullptr;
    const ITexture2D* texture = nullptr;
    const CIPhoneColorBufferRenderbuffer* colorBufferRenderbuffer = nullptr;
  };

  // What an attachment point holds; at most one of the three pointers is set.
  struct sAttachment {
    EKind kind = EKind::None;
    std::uint32_t target = 0x0DE1;  // GL_TEXTURE_2D, or GL_RENDERBUFFER
    const CRenderbuffer* renderbuffer = nullptr;
    const ITexture2D* texture = nullptr;
    const CIPhoneColorBufferRenderbuffer* colorBufferRenderbuffer = nullptr;
    std::uint32_t textureName = 0;  // the texture's OpenGL name when it was attached
  };

  // Generates the OpenGL framebuffer name. factory: the one that made it (clears and read-back go
  // through it).
  explicit CFramebufferObject(CFramebuffer* factory);
  // Detaches the three attachments and deletes the name; the object must be bound (the factory's
  // DeleteFramebufferObject sees to it).
  virtual ~CFramebufferObject();
  CFramebufferObject(const CFramebufferObject&) = delete;
  CFramebufferObject& operator=(const CFramebufferObject&) = delete;

  // Queue a pass: its attachments (detaching what it leaves out) and clears; each texture it attaches
  // records `frame` as its last written frame. Applied at once when bound, otherwise at the next bind.
  bool Add(const sRenderPassDescriptor& descriptor, int frame);
  bool Add(const sInternalRenderPassDescriptor& descriptor, int frame);
  // Queue one attachment, replacing an add already queued for that attachment point.
  void Add(EAttachment attachment, const ITexture2D* texture, bool clear, const QV::Math::CVector4<float>& clearColor,
           float clearDepth);
  void Add(EAttachment attachment, const CRenderbuffer* renderbuffer, bool clear,
           const QV::Math::CVector4<float>& clearColor, float clearDepth);
  void Add(EAttachment attachment, const CIPhoneColorBufferRenderbuffer* renderbuffer, bool clear,
           const QV::Math::CVector4<float>& clearColor);
  // Drops the first queued add for the attachment point; detaches stay.
  void RemoveAdded(EAttachment attachment);
  // Queues the detachment of every attachment that holds the texture (and drops queued adds of it), then
  // applies the queue when bound. The texture may be destroyed afterwards.
  bool Remove(const ITexture2D* texture);
  // Whether the texture is attached: the sizes must agree and an attachment hold it as a texture.
  bool Attached(const ITexture2D* texture) const;
  void ClearModifications() { m_modifications.clear(); }

  // Marks the object bound or not; becoming bound binds it in OpenGL and applies the queue.
  bool Bind(bool bound);
  // Detaches an attachment point of the object bound in OpenGL (this one).
  void Detach(EAttachment attachment);
  // Only while bound and with a non-empty queue: performs the queue, takes the size from the attachments,
  // checks completeness when attachments changed and clears what the pass asked for.
  void ApplyModifications();
  // The size of the first attachment that holds something; unchanged when none does.
  void SetDimensions();

  // Reads a rectangle of the colour attachment into pixels. False, without an OpenGL call, for null
  // pixels, an empty or negative rectangle or one beyond the object, a format other than RGBA or BGRA
  // while nothing is attached as colour, and an incomplete object.
  bool ReadColorBuffer(int x, int y, int width, int height, ETextureFormat format, EReadPixelsTextureType type,
                       int packAlignment, void* pixels) const;

  std::uint32_t Name() const { return m_name; }
  // Whether the operation may act on the framebuffer in the context current now (CGLContextCheck.h): only
  // in the context that made it, framebuffers not being shared.
  bool UsableHere(const char* operation) const { return m_contextOwner.UsableHere(operation, m_name); }
  const QV::Math::CIVector2<int>& Dimensions() const { return m_dimensions; }
  bool Bound() const { return m_bound; }
  const sAttachment& Attachment(EAttachment attachment) const;
  const std::vector<sModification>& Modifications() const { return m_modifications; }
  // False once a check found the attachments incomplete (until a later change makes them complete).
  bool Complete() const { return m_complete; }

private:
  // Queues an add for the attachment point in place of one already queued; the caller sets what it
  // attaches.
  sModification& QueueAdd(EAttachment attachment, bool clear, const QV::Math::CVector4<float>& clearColor,
                          float clearDepth);

  std::vector<sModification> m_modifications;
  sAttachment m_attachments[3];
  QV::Math::CIVector2<int> m_dimensions{0, 0};
  bool m_bound = false;
  bool m_complete = true;
  std::uint32_t m_name = 0;
  CGLObjectOwner m_contextOwner{EGLObjectKind::Framebuffer};
  CFramebuffer* m_factory;
};

class CFramebuffer {
public:
  // The device's scissor and depth caches and colour mask shadow: a clear switches the scissor test off
  // and writes every channel and depth, whatever the last draw left. Null ones are asked of OpenGL.
  explicit CFramebuffer(CScissorTest* scissorTest = nullptr, CDepthTest* depthTest = nullptr,
                        const sColorMask* colorMask = nullptr);
  // Deletes nothing: the owner deletes its objects first.
  virtual ~CFramebuffer() = default;
  CFramebuffer(const CFramebuffer&) = delete;
  CFramebuffer& operator=(const CFramebuffer&) = delete;

  CFramebufferObject* CreateFramebufferObject();
  CRenderbuffer* CreateRenderbuffer(ERenderbufferInternalFormat format) const;
  CIPhoneColorBufferRenderbuffer* CreateIPhoneColorBufferRenderbuffer(CommonRenderContext* context) const;
  // Destroys the object (bound for its detachments) and binds again what was bound before, or no
  // framebuffer when that was the doomed one or none. Null does nothing.
  void DeleteFramebufferObject(CFramebufferObject* object);

  // Makes the object the bound one (null: none, with glBindFramebuffer(0) when one was bound).
  bool Bind(CFramebufferObject* object);
  CFramebufferObject* BoundObject() const { return m_bound; }

  // The bound object's read-back; false when nothing is bound.
  bool ReadColorBuffer(int x, int y, int width, int height, ETextureFormat format, EReadPixelsTextureType type,
                       int packAlignment, void* pixels) const;
  // GL_PACK_ALIGNMENT, set only when it differs from the last value set.
  void PackAlignment(int alignment) const;
  int PackAlignment() const { return m_packAlignment; }

  // Clears the colour attachment 0 (signed, unsigned or float values by type; any other type clears no
  // colour) and the depth attachment of the bound framebuffer, with the scissor test off and all channels
  // and depth writable for the clear.
  void Clear(bool clearColor, const QV::Math::CVector4<float>& color, bool clearDepth, float depth,
             EClearType type) const;

private:
  mutable int m_packAlignment = 4;
  CFramebufferObject* m_bound = nullptr;
  CScissorTest* m_scissorTest;
  CDepthTest* m_depthTest;
  const sColorMask* m_colorMask;
};

}  // namespace QV::Graphics
