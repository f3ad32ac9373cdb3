// Page zoom: in steps, per site, remembered beside the two ini files.
#pragma once

#include <string>

#include "core/Program.h"

namespace kivo {

// The zoom steps, in percent, that the keys and the wheel go through.
inline constexpr int kZoomSteps[] = {30,  50,  67,  80,  90,  100, 110,
                                     120, 133, 150, 170, 200, 240, 300};
inline constexpr int kNormalZoom = 100;

// The next step above (direction 1) or below (-1) percent; at either end, that end.
int ZoomStep(int percent, int direction);

// The host of an address ("http://Www.A.cn:8080/x" gives "www.a.cn"), lower-cased, without
// port or brackets; the empty text for an address without one (file:, about:).
std::string HostOf(const std::string& address);

// Zoom.ini [缩放配置] host=percent: the stored zoom of a site; 100 when none or not a zoom.
int StoredZoom(Program& program, const std::string& host);

void ZoomIn(Program& program);
void ZoomOut(Program& program);
void ZoomReset(Program& program);
// A page committed in box: it takes its site's zoom.
void ApplySiteZoom(Program& program, ComponentRef box);

// The status line says text for a moment, then follows the page in front again.
void FlashStatus(Program& program, const std::string& text);

}  // namespace kivo
