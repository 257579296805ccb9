/*
 * Covers the log's path from a message to its sinks and the file sink that writes to disk. Sinks
 * sit in one list for the whole process, so tests add them through a scoped guard or remove them
 * by hand, lest later tests write to them. The file tests use a fresh temporary folder, and where
 * a whole line is compared, a fixed clock makes the stamp predictable.
 */
#include "engine/runtime/Log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/runtime/Clock.h"
#include "support/TempDir.h"
#include "support/ReadFile.h"

using engine::CaptureLogSink;
using engine::Log;
using engine::LogLevel;

namespace {

using testsupport::ReadFile;

}  // namespace

TEST(Log, CaptureSinkSeesEveryLevel) {
  auto capture = std::make_shared<CaptureLogSink>();
  {
    engine::ScopedLogSink scoped(capture);
    Log::Info("access token invalid");
    Log::Warning("slow frame");
    Log::Error("Menu id not found: shop");
  }
  // The guard has taken the sink off the list by now, so this message must not reach the capture.
  Log::Info("after removal");
  ASSERT_EQ(capture->entries().size(), 3u);
  EXPECT_EQ(capture->entries()[2].level, LogLevel::Error);
  EXPECT_EQ(capture->entries()[2].message, "Menu id not found: shop");
  EXPECT_TRUE(capture->Contains(LogLevel::Info, "token invalid"));
  EXPECT_FALSE(capture->Contains(LogLevel::Error, "token invalid"));
  EXPECT_TRUE(capture->ContainsAnywhere("slow"));
  EXPECT_FALSE(capture->ContainsAnywhere("after removal"));
  capture->Clear();
  EXPECT_TRUE(capture->entries().empty());
}

namespace {

// A sink that changes the sink list and logs again from inside Write.
class MeddlingSink : public engine::LogSink {
 public:
  std::shared_ptr<CaptureLogSink> added = std::make_shared<CaptureLogSink>();
  // Points back at the object itself so that Write can name it to RemoveSink. This is a reference
  // cycle, and the test has to reset it or the sink would never be freed.
  std::shared_ptr<engine::LogSink> self;
  int writes = 0;

  void Write(LogLevel, std::string_view message) override {
    ++writes;
    if (message == "add") Log::AddSink(added);
    if (message == "remove self") Log::RemoveSink(self);
    if (message == "echo") Log::Info("echo");  // would recurse without end
  }
};

}  // namespace

TEST(Log, SinksMayChangeTheSinkListAndLogWhileWriting) {
  auto meddler = std::make_shared<MeddlingSink>();
  meddler->self = meddler;
  Log::AddSink(meddler);

  Log::Info("add");
  EXPECT_TRUE(meddler->added->entries().empty());  // joins from the next message on
  Log::Info("next");
  EXPECT_TRUE(meddler->added->Contains(LogLevel::Info, "next"));

  Log::Info("echo");
  // Three messages were logged from outside, so a fourth write shows that the nested echo got
  // through at least once. The upper bound shows that the nesting is cut off.
  EXPECT_GT(meddler->writes, 3);
  EXPECT_LT(meddler->writes, 20);

  Log::Info("remove self");
  const int writes = meddler->writes;
  meddler->self.reset();  // the list held the last other reference
  Log::Info("gone");
  EXPECT_EQ(meddler->writes, writes);
  // This sink was added from inside Write and no guard owns it, so it has to be taken off the list
  // by hand.
  Log::RemoveSink(meddler->added);
  Log::RemoveSink(nullptr);  // harmless
}

TEST(Log, FileSinkAppendsOneStampedLinePerEntry) {
  testsupport::TempDir dir;
  const auto path = dir.Path() / "driftline.log";
  // 02:11:12 UTC at 480 minutes gives the 10:11:12+08:00 expected in each line.
  engine::TestClock clock(engine::DateTime::FromParts(2021, 3, 4, 2, 11, 12, engine::DateTimeKind::Utc), 480);
  engine::ScopedClock useClock(clock);
  {
    auto sink = std::make_shared<engine::FileLogSink>(path);
    ASSERT_TRUE(sink->IsOpen());
    sink->Write(LogLevel::Info, "first");
    // Flushed per line: on disk before the sink closes.
    EXPECT_EQ(ReadFile(path), "2021-03-04T10:11:12.0000000+08:00 [info] first\n");
  }
  {
    engine::ScopedLogSink sink(std::make_shared<engine::FileLogSink>(path));
    // The line break is written as a backslash and an n, which keeps one entry on one line.
    Log::Error("two\nlines");
  }
  EXPECT_EQ(ReadFile(path),
            "2021-03-04T10:11:12.0000000+08:00 [info] first\n"
            "2021-03-04T10:11:12.0000000+08:00 [error] two\\nlines\n");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask leaves the permission bits: read and write for the owner, nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Log, FileSinkSetsALargeOldLogAside) {
  testsupport::TempDir dir;
  const auto path = dir.Path() / "driftline.log";
  // 300 bytes lies between the two limits used below, 1000 and 100, so the same file is first
  // appended to and then set aside.
  const std::string old(300, 'o');
  std::ofstream(path, std::ios::binary) << old;
  { engine::FileLogSink(path, 1000).Write(LogLevel::Info, "kept"); }  // below the limit: appended
  EXPECT_TRUE(ReadFile(path).starts_with(old));
  { engine::FileLogSink(path, 100).Write(LogLevel::Info, "fresh"); }
  EXPECT_TRUE(ReadFile(path).ends_with("[info] fresh\n"));
  EXPECT_EQ(ReadFile(path).find("oooo"), std::string::npos);
  EXPECT_TRUE(ReadFile(dir.Path() / "driftline.log.1").starts_with(old));
}

TEST(Log, FileSinkThatCannotOpenStaysSilent) {
  testsupport::TempDir dir;
  // The parent folder does not exist, so opening fails; Write must still return quietly.
  engine::FileLogSink sink(dir.Path() / "missing" / "driftline.log");
  EXPECT_FALSE(sink.IsOpen());
  sink.Write(LogLevel::Error, "nowhere to go");
}
