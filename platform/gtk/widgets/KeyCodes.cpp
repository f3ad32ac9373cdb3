// Mapping of GDK key values to Windows virtual-key codes.
#include "platform/gtk/widgets/KeyCodes.h"

#include <gdk/gdkkeysyms.h>

namespace kivo::gtk {

namespace {

// Turns a GDK key event into a Windows virtual-key code in two steps: the key value is first
// brought to its unshifted form, then mapped by arithmetic for letters, digits and function keys,
// or by a table search for the rest. A separate function packs the modifier state into a small bit
// set, since the code itself doesn't tell whether Shift was held.
struct KeyPair {
  guint keyval;
  int code;
};

// Several key values may share one code, such as both Shift keys with 16; each value stands here
// once, as the search stops at the first match.
constexpr KeyPair kKeys[] = {
    {GDK_KEY_BackSpace, 8},     {GDK_KEY_Tab, 9},
    {GDK_KEY_ISO_Left_Tab, 9},  {GDK_KEY_Clear, 12},
    {GDK_KEY_KP_Begin, 12},     {GDK_KEY_Return, 13},
    {GDK_KEY_KP_Enter, 13},     {GDK_KEY_ISO_Enter, 13},
    {GDK_KEY_Shift_L, 16},      {GDK_KEY_Shift_R, 16},
    {GDK_KEY_Control_L, 17},    {GDK_KEY_Control_R, 17},
    {GDK_KEY_Alt_L, 18},        {GDK_KEY_Alt_R, 18},
    {GDK_KEY_Pause, 19},        {GDK_KEY_Caps_Lock, 20},
    {GDK_KEY_Escape, 27},       {GDK_KEY_space, 32},
    {GDK_KEY_KP_Space, 32},     {GDK_KEY_Page_Up, 33},
    {GDK_KEY_KP_Page_Up, 33},   {GDK_KEY_Page_Down, 34},
    {GDK_KEY_KP_Page_Down, 34}, {GDK_KEY_End, 35},
    {GDK_KEY_KP_End, 35},       {GDK_KEY_Home, 36},
    {GDK_KEY_KP_Home, 36},      {GDK_KEY_Left, 37},
    {GDK_KEY_KP_Left, 37},      {GDK_KEY_Up, 38},
    {GDK_KEY_KP_Up, 38},        {GDK_KEY_Right, 39},
    {GDK_KEY_KP_Right, 39},     {GDK_KEY_Down, 40},
    {GDK_KEY_KP_Down, 40},      {GDK_KEY_Print, 44},
    {GDK_KEY_Insert, 45},       {GDK_KEY_KP_Insert, 45},
    {GDK_KEY_Delete, 46},       {GDK_KEY_KP_Delete, 46},
    {GDK_KEY_Super_L, 91},      {GDK_KEY_Super_R, 92},
    {GDK_KEY_Menu, 93},         {GDK_KEY_KP_Multiply, 106},
    {GDK_KEY_KP_Add, 107},      {GDK_KEY_KP_Separator, 108},
    {GDK_KEY_KP_Subtract, 109}, {GDK_KEY_KP_Decimal, 110},
    {GDK_KEY_KP_Divide, 111},   {GDK_KEY_Num_Lock, 144},
    {GDK_KEY_Scroll_Lock, 145}, {GDK_KEY_semicolon, 186},
    {GDK_KEY_equal, 187},       {GDK_KEY_plus, 187},
    {GDK_KEY_comma, 188},       {GDK_KEY_minus, 189},
    {GDK_KEY_period, 190},      {GDK_KEY_slash, 191},
    {GDK_KEY_grave, 192},       {GDK_KEY_bracketleft, 219},
    {GDK_KEY_backslash, 220},   {GDK_KEY_bracketright, 221},
    {GDK_KEY_apostrophe, 222},
};

// The key's value without Shift or Caps Lock, so Shift+1 is still the "1" key.
guint BaseKeyval(const GdkEventKey* event) {
  const guint kv = event->keyval;
  // Translating without modifiers would also drop Num Lock: keypad 1 would turn into KP_End and
  // give 35 instead of 0x61.
  if (kv >= GDK_KEY_KP_Space && kv <= GDK_KEY_KP_9) return kv;  // keypad keeps its meaning
  guint base = 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
  if (keymap &&
      gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, GdkModifierType(0),
                                          event->group, &base, nullptr, nullptr, nullptr))
    return base;
  // No translation: the event's own value stands, Shift included, so capitals can still reach
  // VirtualKey.
  return kv;
}

}  // namespace

int VirtualKey(const GdkEventKey* event) {
  const guint kv = BaseKeyval(event);
  if (kv >= GDK_KEY_a && kv <= GDK_KEY_z) return static_cast<int>(kv - GDK_KEY_a) + 'A';
  if (kv >= GDK_KEY_A && kv <= GDK_KEY_Z) return static_cast<int>(kv - GDK_KEY_A) + 'A';
  if (kv >= GDK_KEY_0 && kv <= GDK_KEY_9) return static_cast<int>(kv - GDK_KEY_0) + '0';
  // Keypad 3 gives 3 + 0x60 = 99, apart from the 51 of the 3 in the digit row.
  if (kv >= GDK_KEY_KP_0 && kv <= GDK_KEY_KP_9) return static_cast<int>(kv - GDK_KEY_KP_0) + 0x60;
  // F5 gives 4 + 0x70 = 116.
  if (kv >= GDK_KEY_F1 && kv <= GDK_KEY_F24) return static_cast<int>(kv - GDK_KEY_F1) + 0x70;
  for (const auto& k : kKeys)
    if (k.keyval == kv) return k.code;
  // 0 means that the key has no code here.
  return 0;
}

int Modifiers(guint state) {
  // Ctrl+Shift gives 1 + 2 = 3; other state bits, such as Caps Lock or mouse buttons, are left
  // out.
  int m = 0;
  if (state & GDK_CONTROL_MASK) m |= 1;
  if (state & GDK_SHIFT_MASK) m |= 2;
  if (state & GDK_MOD1_MASK) m |= 4;
  return m;
}

}  // namespace kivo::gtk
