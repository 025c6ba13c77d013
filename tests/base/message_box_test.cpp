/*
 * Checks that a message is written as caption, colon, text and newline, and where it goes: to
 * standard error by default, to a recorder while one is in scope, or into a collecting sink's
 * list.
 */
#include "base/message_box.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/test_support.h"

using namespace korvane;

namespace {

TEST(MessageBox, LineFormatKeepsTheTextsOwnLineBreaks) {
  std::ostringstream out;
  WriteMessageBoxLine(out, "Error in the code to specify\nthe offset discontinuity", "VELD Analysis");
  EXPECT_EQ(out.str(), "VELD Analysis: Error in the code to specify\nthe offset discontinuity\n");
}

TEST(MessageBox, DefaultWritesToStandardError) {
  testing::internal::CaptureStderr();
  ShowMessageBox("VELD Analysis", "Error");
  // The second argument leads the line, so the text "VELD Analysis" with the caption "Error" gives
  // "Error: VELD Analysis".
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: VELD Analysis\n");
}

TEST(MessageBox, BoxSinkShowsThroughTheServiceAndCollectingSinkKeepsInOrder) {
  {
    testing_support::MessageRecorder recorder;
    MessageBoxSink sink;
    sink.Report({"through the service", "D"});
    const std::vector<testing_support::ShownMessage> expected{{"through the service", "D"}};
    EXPECT_EQ(recorder.messages(), expected);
  }
  CollectingMessageSink collecting;
  // The recorder's block has ended, so a box shown by the collecting sink would land in this
  // capture and make it non-empty.
  testing::internal::CaptureStderr();
  collecting.Report({"one", "E"});
  collecting.Report({"two", "F"});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(collecting.messages, (std::vector<Message>{{"one", "E"}, {"two", "F"}}));
}

TEST(MessageBox, InstalledHandlerReceivesEveryBoxAndIsRestored) {
  {
    testing_support::MessageRecorder recorder;
    ShowMessageBox("first", "A");
    ShowMessageBox("second", "B");
    const std::vector<testing_support::ShownMessage> expected{{"first", "A"}, {"second", "B"}};
    EXPECT_EQ(recorder.messages(), expected);
  }
  // Has to follow the block: the recorder's destruction brings the default output back, and only
  // then does "after" reach standard error.
  testing::internal::CaptureStderr();
  ShowMessageBox("after", "C");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "C: after\n");
}

}  // namespace
