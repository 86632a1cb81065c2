#include "drivemend/safety/journaled_session.h"

#include <utility>

namespace drivemend::safety {

JournaledSession::JournaledSession(Platform real, SessionJournal::Problem problem)
    : m_session(real, std::move(problem)),
      m_journaling(real.fs, m_session, real.env.codePage()),
      m_journaled{m_journaling, real.volumes, real.shell, real.env} {}

}  // namespace drivemend::safety
