// The window tells whoever shows it when a scan's completion message has
// been answered, once, and before the rest of the completion: the window
// on Windows asks about the PC the stick came from then.

#include <gtest/gtest.h>

#include "window_fixture.h"

namespace drivemend::test {
namespace {

TEST(ScanCompletedTest, ToldOnceRightAfterTheCompletionMessage) {
  Window w;
  w.machine.file('E', "a.txt", "a", attr::Hidden);
  ui::frmMain& f = w.load();
  f.Check6.setValue(1);
  std::vector<std::string> seen;
  int told = 0;
  f.onScanCompleted = [&] {
    ++told;
    seen.push_back("told after " + std::to_string(w.host.messages.size()) + " messages, " +
                   std::to_string(w.shell.started.size()) + " started");
  };
  w.scan();
  EXPECT_EQ(1, told);
  ASSERT_EQ(1u, w.host.messages.size());
  // After the message, before Explorer opens the drive.
  EXPECT_EQ(std::vector<std::string>{"told after 1 messages, 0 started"}, seen);
  EXPECT_EQ(1u, w.shell.started.size());
}

TEST(ScanCompletedTest, NotToldForAScanStoppedShortOrForOneFile) {
  Window w;
  w.machine.folder('E', "a");
  w.machine.folder('E', "b");
  ui::frmMain& f = w.load();
  int told = 0;
  f.onScanCompleted = [&] { ++told; };
  f.Command1.click();
  w.clock->advance(10);
  f.Command1.click();  // Stop
  for (int guard = 0; f.Timer10.interval() != 0 && guard < 1000; ++guard) w.clock->advance(10);
  EXPECT_TRUE(w.host.messages.empty()) << "the scan ran to its end";
  (void)f.Text1.setText(TestMachine::path('E', "a"));
  f.Command2.click();
  EXPECT_EQ(0, told);
}

}  // namespace
}  // namespace drivemend::test
