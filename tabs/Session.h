// The session kept across runs: the open tabs, in order, the one in front, and each one's
// page, title and history, kept as they change; the previous run's offered at the next start
// and restored on request.
#pragma once

#include <string>

#include "core/Program.h"

namespace kivo {

// This run's tabs as the saved session's bytes ("" when no tab shows a page of the user's);
// ending: the run ends as it should.
std::string ComposeCurrentSession(Program& program, bool ending);

// After the start-up steps: reads the session of the run that ended last; when it holds a page
// of the user's, 菜单.C offers it for the rest of the run, and a start without arguments also
// offers it in the bar over the page area.
void OfferPreviousSession(Program& program);
// The text of that bar.
std::string OfferText(const SavedSession& session);
// 恢复: the tabs open again behind those open now, or in place of the untouched tabs page,
// and the one in front then is in front again; only the front tab loads, each other one when
// first shown. The front tab comes first; the others join it once its page has shown, a few
// at a time. Nothing once restored or forgotten.
void RestorePreviousSession(Program& program);

void BindSession(Program& program);

}  // namespace kivo
