// The double assembled: the platform's roles are the fakes of FakeRoleSet.
#include "tests/support/FakePlatform.h"

namespace kivo::test {

FakePlatform::FakePlatform()
    : Platform(Roles{fakeWindows, fakeBoxes, fakeStrips, fakeIni, fakeNetwork, fakeDesktop,
                     fakeSleep, fakeFinds, fakeTools, fakeDownloads, fakeRows, fakeBrowsingData,
                     fakeHistory, fakeSuggestions, fakeWebTools, fakeFilters, fakeSessions}) {}

}  // namespace kivo::test
