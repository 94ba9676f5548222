#pragma once

// The bytes of phone motion photos, for the tests and the motion-photo fuzz target's seeds (plain C++, no
// Qt): the XMP packet that describes a movie appended at the end of a JPEG, in either of the two
// descriptions, and the file made of a JPEG with that packet in its header followed by the movie.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace dabwork::testing {

enum class MotionPhotoForm { Container, MicroVideo };

// The XMP packet of a motion photo whose movie of movieLength bytes lies at the end of the file.
inline std::string MotionPhotoXmp(std::int64_t movieLength, MotionPhotoForm form) {
  const std::string head =
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
      "<rdf:Description rdf:about=\"\" xmlns:GCamera=\"http://ns.google.com/photos/1.0/camera/\"";
  const std::string length = std::to_string(movieLength);
  if (form == MotionPhotoForm::MicroVideo)
    return head + " GCamera:MicroVideo=\"1\" GCamera:MicroVideoVersion=\"1\" GCamera:MicroVideoOffset=\"" + length +
           "\" GCamera:MicroVideoPresentationTimestampUs=\"500000\"/></rdf:RDF></x:xmpmeta>";
  return head +
         " xmlns:Container=\"http://ns.google.com/photos/1.0/container/\""
         " xmlns:Item=\"http://ns.google.com/photos/1.0/container/item/\""
         " GCamera:MotionPhoto=\"1\" GCamera:MotionPhotoVersion=\"1\" GCamera:MotionPhotoPresentationTimestampUs=\"500000\">"
         "<Container:Directory><rdf:Seq>"
         "<rdf:li rdf:parseType=\"Resource\"><Container:Item Item:Mime=\"image/jpeg\" Item:Semantic=\"Primary\""
         " Item:Length=\"0\" Item:Padding=\"0\"/></rdf:li>"
         "<rdf:li rdf:parseType=\"Resource\"><Container:Item Item:Mime=\"video/mp4\" Item:Semantic=\"MotionPhoto\""
         " Item:Length=\"" +
         length + "\"/></rdf:li></rdf:Seq></Container:Directory></rdf:Description></rdf:RDF></x:xmpmeta>";
}

// The bytes of a JPEG with the packet in an APP1 segment right after its start marker, followed by movie.
inline std::vector<std::uint8_t> MotionPhotoBytes(const std::vector<std::uint8_t>& jpeg, const std::string& xmp,
                                           const std::vector<std::uint8_t>& movie) {
  static const std::string kSignature("http://ns.adobe.com/xap/1.0/\0", 29);
  const std::size_t segment = 2 + kSignature.size() + xmp.size();
  std::vector<std::uint8_t> bytes(jpeg.begin(), jpeg.begin() + std::min<std::size_t>(2, jpeg.size()));
  bytes.insert(bytes.end(), {0xFF, 0xE1, std::uint8_t(segment >> 8), std::uint8_t(segment & 0xFF)});
  bytes.insert(bytes.end(), kSignature.begin(), kSignature.end());
  bytes.insert(bytes.end(), xmp.begin(), xmp.end());
  if (jpeg.size() > 2) bytes.insert(bytes.end(), jpeg.begin() + 2, jpeg.end());
  bytes.insert(bytes.end(), movie.begin(), movie.end());
  return bytes;
}

}  // namespace dabwork::testing
