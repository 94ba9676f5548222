#include "app/sharing/ShareError.h"

#include "app/utilities/ErrorUtility.h"

#include <gtest/gtest.h>

namespace share_error_testing {
namespace {

TEST(ShareErrorTest, NamesTheServiceWithCodeOneAndTheAlertShowsItsDescription) {
  const AppError error = shareError("Mail", "Set up a mail program to send mail.");
  EXPECT_EQ(error.domain, "Mail");
  EXPECT_EQ(error.code, 1);
  EXPECT_EQ(ErrorUtility::messageForError(error), "Set up a mail program to send mail.");
}

}  // namespace
}  // namespace share_error_testing
