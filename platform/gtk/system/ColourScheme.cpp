// The portal's org.freedesktop.appearance color-scheme: 0 no preference, 1 prefers dark,
// 2 prefers light. Asked without starting a portal that does not run, and never waited for.
#include "platform/gtk/system/ColourScheme.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

namespace kivo::gtk {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";

// What the user's GTK settings said before the portal was heard: a desktop without a
// preference keeps it.
bool g_ownPreference = false;

void Apply(GVariant* value) {
  // Read wraps the value in one more variant than ReadOne; take either.
  while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(value);
    g_variant_unref(value);
    value = inner;
  }
  if (!value) return;
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
    const guint32 scheme = g_variant_get_uint32(value);
    const gboolean dark = scheme == 1 ? TRUE : scheme == 2 ? FALSE : g_ownPreference;
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", dark, nullptr);
  }
  g_variant_unref(value);
}

void ReadDone(GObject* bus, GAsyncResult* result, gpointer) {
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
  if (!reply) return;  // no portal, or one without the setting
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  g_variant_unref(reply);
  Apply(value);
}

void Changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
             GVariant* parameters, gpointer) {
  const gchar* space = nullptr;
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
  if (g_strcmp0(space, kNamespace) == 0 && g_strcmp0(key, kKey) == 0)
    Apply(value);
  else if (value)
    g_variant_unref(value);
}

}  // namespace

void FollowDesktopColourScheme() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return;
  gboolean own = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &own, nullptr);
  g_ownPreference = own;
  g_dbus_connection_signal_subscribe(bus, kPortal, kSettings, "SettingChanged", kPath, nullptr,
                                     G_DBUS_SIGNAL_FLAGS_NONE, Changed, nullptr, nullptr);
  g_dbus_connection_call(bus, kPortal, kPath, kSettings, "Read",
                         g_variant_new("(ss)", kNamespace, kKey), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, ReadDone, nullptr);
  // The reference is kept: the bus stays open for the run, and the subscription with it.
}

}  // namespace kivo::gtk
