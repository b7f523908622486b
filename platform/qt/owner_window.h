#pragma once
// The add-in's windows belong to the host's main window: they open centred on it, stay above it,
// and go down to the task bar and come back with it.
#include <cstdint>
#include <optional>

class QWidget;

namespace quillow {

// The widget of this process whose native window has the id the host reported, or null (no id, or
// a window that is not one of ours to parent to).
QWidget* ownerWidget(std::optional<std::uint64_t> windowId);

// Keeps `window` (a modal window with a parent) together with the window it belongs to. A window
// manager may offer to minimise it although its frame asks for no minimise button; the owner,
// blocked while the modal window is open, would then stand on the screen unusable with nothing to
// show why. So when either of the two is minimised the other goes with it, and when either comes
// back so does the other, the modal window on top. A window without an owner is not left
// minimised. The watch lives as long as `window`.
void keepWithOwner(QWidget* window);

}  // namespace quillow
