#pragma once
// Shared procedures and values of the add-in that belong to no window: the parameters of the value
// input dialog, and the ways out of the add-in's own windows (the typing guide opened in the host,
// the product's web page in a browser).
//
// Plain C++: message boxes and the browser are reached through the interfaces of
// platform/message_box.h and platform/url_opener.h, which the windows fill with the Qt versions.
#include <string>

#include "engine/session.h"
#include "hostapi/Application.h"
#include "platform/message_box.h"
#include "platform/url_opener.h"

namespace quillow::modAddIn {

// The product's web page, and the maker's address that the browser message asks the user to type.
inline constexpr const char* kProductPageAddress = "https://www.lakemoor.example/quillow";
inline constexpr const char* kMakerAddress = "www.lakemoor.example";

// The guide document shipped in the add-in folder.
inline constexpr const char* kGuideFile = "qlguide.doc";

// Title of every message the add-in shows.
inline constexpr const char* kMessageTitle = "Quillow";

// Parameters of the value input dialog. The caller sets title, prompt, beep and the initial value
// before showing the dialog; afterwards InputAccepted tells whether the user confirmed with OK and
// InputValue holds what was entered. They live as long as the add-in is loaded: texts start empty,
// flags false. Texts are cp1252, like every text the engine and the settings keep.
const std::string& InputTitle();
void setInputTitle(const std::string& value);
const std::string& InputPrompt();
void setInputPrompt(const std::string& value);
const std::string& InputValue();
void setInputValue(const std::string& value);
bool InputBeep();
void setInputBeep(bool value);
bool InputAccepted();
void setInputAccepted(bool value);
// Puts all five back to their start values.
void resetInputParameters();

// Opens the typing guide from the add-in folder read-only in the host, without adding it to the
// host's recent files. When it is not there, a warning names the folder it should be in.
void OpenGuideDocument(host::Application& app, SessionState& state, MessageBoxService& messages);

// True when `path` names an existing file, whether or not the host then manages to open it; the
// host's failures to open or activate it are passed over in silence. False when there is no file.
bool OpenDocumentIfPresent(host::Application& app, const std::string& path, bool addToRecentFiles,
                           bool readOnly);

// Shows `address` in the browser. Without a browser (`opener` null or failing, at once or after it
// started) the user is told once, with the maker's address to type in by hand; `messages` must live
// as long as the opener may report. A hidden browser would show the user nothing, so with `visible`
// false nothing is opened.
void OpenWebPage(const std::string& address, bool visible, UrlOpener* opener,
                 MessageBoxService& messages);

}  // namespace quillow::modAddIn
