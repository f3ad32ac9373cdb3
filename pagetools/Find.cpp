// Finding text in the page in front: the find bar does the finding, these say for which page.
#include "pagetools/Find.h"

namespace kivo {

void OpenFind(Program& program) {
  const ComponentRef box = program.CurrentBrowseBox();
  if (box.Valid()) program.platform.OpenFindBar(box);
}

void FindNextMatch(Program& program, bool backwards) {
  Platform& p = program.platform;
  const ComponentRef box = program.CurrentBrowseBox();
  if (!box.Valid()) return;
  // A hidden bar shows the match it finds again; an empty one waits for the text.
  if (!p.FindBarShown(box) || p.FindText(box).empty())
    p.OpenFindBar(box);
  else
    p.FindAgain(box, backwards);
}

}  // namespace kivo
