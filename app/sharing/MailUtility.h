#pragma once

// Mailing pictures as PNG attachments: collect images (and, optionally, a file name for each) over a
// while, then mail them all in one message; or mail a list at once. Class operations over process-wide
// state. Main thread.
//
// The cache: beginCachingImages starts an empty image cache; beginCachingImagesAndFilenames starts an
// image cache and an empty file-name cache. addCachedFilename replaces the file name added just before
// when nothing came in between (the last added entry is removed first), so of several names in a row
// the last one counts; mailCachedImages drops a trailing file name that no image followed, mails the
// images (with the names when there is a file-name cache, numbered otherwise) and ends both caches.
//
// Attachments: each image is written as "<name>.png" into a folder of its own inside this mail's folder
// in the process's private temporary folder, so that two attachments of the same name never overwrite
// each other; the files stay there for the mail program to read until the process ends. An image
// without a usable name gets its number instead: when fewer names than images are given, or a name is
// empty or not safe as a file name as it stands (QVFileUtility::safeFileName would change it: a '/', a
// leading dot, control characters...), the image at position i (from 1) is named "i". An image that
// cannot be written is left out of the mail (a log line); when none could be, no mail is started.
//
// Mail goes through the shared MailLauncher: when it cannot send mail nothing happens; the message has
// no subject and an empty body.

#include <string>
#include <vector>

#include "platform/toolkit/values/Image.h"

class MailUtility {
public:
  MailUtility() = delete;

  static void beginCachingImages();
  static void beginCachingImagesAndFilenames();
  static void addCachedImage(tk::ImagePtr image);
  static void addCachedFilename(const std::string& filename);
  static void mailCachedImages();

  // Names the images "1", "2", ... in order and mails them.
  static void mailImages(const std::vector<tk::ImagePtr>& images);
  static void mailImages(const std::vector<tk::ImagePtr>& images, const std::vector<std::string>& filenames);

  // The attachment file names of count images given these names: each name, or its number when the name
  // is missing or unusable, followed by ".png".
  static std::vector<std::string> attachmentNames(std::size_t count, const std::vector<std::string>& filenames);
  static bool isUsableFilename(const std::string& filename);
  // A new, empty folder of its own for one mail's files inside the process's private temporary folder
  // ("DabworkMail-" and six random characters); empty (a log line) when none can be made.
  static std::string newAttachmentFolder();

  // --- What the cache holds (tests) ---
  static bool isCachingImages();
  static bool isCachingFilenames();
  static std::size_t cachedImageCount();
  static std::vector<std::string> cachedFilenames();
  static bool lastAddedWasFilename();
  // Ends both caches and clears the flag.
  static void resetForTesting();
};
