#pragma once

// The two runs of a reader that decodes through a context of its own: the whole picture, or its header
// alone. The context points at the DecodedImage it fills (result) and, once the header is read, gives the
// picture's width and height; run(context, headerOnly) answers whether the run succeeded and
// failureText(context) why it did not.

#include "app/media/ImageDecoder.h"

template <class Context, class Run, class FailureText>
DecodedImage DecodeThroughContext(ImageFileFormat format, Context& context, const Run& run,
                                  const FailureText& failureText) {
  DecodedImage result;
  result.format = format;
  context.result = &result;
  if (!run(context, false)) {
    result.error = failureText(context);
    result.image = QV::Foundation::CImage();
  }
  return result;
}

template <class Context, class Run, class FailureText>
ImageHeader ReadHeaderThroughContext(ImageFileFormat format, Context& context, const Run& run,
                                     const FailureText& failureText) {
  DecodedImage unused;
  context.result = &unused;
  ImageHeader header;
  header.format = format;
  const bool ok = run(context, true);
  header.width = context.width;
  header.height = context.height;
  if (!ok) header.error = failureText(context);
  return header;
}
