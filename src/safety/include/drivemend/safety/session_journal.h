#pragma once
// The journal of a program's session: one run from each start (a scan, One
// File) to the next, begun only when the run changes something, on the
// drive its first change is on.

#include <functional>
#include <memory>
#include <string>

#include "drivemend/platform/platform.h"
#include "drivemend/safety/run_journal.h"

namespace drivemend::safety {

class SessionJournal final : public ChangeSink {
 public:
  // problem: told once per run when its journal cannot be written (the run
  // goes on; it cannot be undone) or ends incomplete, with the error.
  using Problem = std::function<void(const std::string& problem, ErrorCode code)>;
  SessionJournal(Platform platform, Problem problem,
                 std::int64_t cap = kDefaultQuarantineCap);
  ~SessionJournal() override { endRun(); }

  // Ends the run in progress; the next change begins a run of this kind.
  void startRun(const std::string& kind);
  // Ends the run in progress, if any.
  void endRun();

  void keep(FileSystem& fs, Change& change) override;
  void intend(const Change& change) override;
  void record(const Change& change) override { (void)change; }
  void failed(const Change& change) override;

  // The run in progress, or nullptr.
  const RunJournal* current() const { return m_journal.get(); }

 private:
  RunJournal* journalFor(const std::string& path);

  Platform m_platform;
  Problem m_problem;
  std::int64_t m_cap;
  std::string m_kind = "scan";
  std::unique_ptr<RunJournal> m_journal;
  bool m_tried = false;
};

}  // namespace drivemend::safety
