// Finding text in the page in front: the find bar does the finding, these say for which page.
#include "pagetools/Find.h"

namespace kivo {

void OpenFind(Program& program) {
  const ComponentRef box = program.CurrentBrowseBox();
  if (box.Valid()) program.platform.finds.OpenFindBar(box);
}

void FindNextMatch(Program& program, bool backwards) {
  Platform& p = program.platform;
  const ComponentRef box = program.CurrentBrowseBox();
  if (!box.Valid()) return;
  // A hidden bar shows the match it finds again; an empty one waits for the text.
  if (!p.finds.FindBarShown(box) || p.finds.FindText(box).empty())
    p.finds.OpenFindBar(box);
  else
    p.finds.FindAgain(box, backwards);
}

}  // namespace kivo
