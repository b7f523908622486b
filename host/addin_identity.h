#pragma once
// Who the add-in is to a host and to its installer: the name it is registered under, what the
// registration shows, its version, its library and template, and the files shipped beside the
// library. Plain constants, so that the installer knows the add-in without its classes.
//
// The version is the project's (the build defines QUILLOW_VERSION from it).
namespace quillow::identity {

inline constexpr const char* kProgId = "Quillow.desQuillow";
inline constexpr const char* kFriendlyName = "Lakemoor! Quillow";
inline constexpr const char* kDescription = "Integrated touch-typing tutor for Microsoft Word.";
inline constexpr const char* kVersion = QUILLOW_VERSION;
inline constexpr const char* kLibraryFile = "quillow.so";
inline constexpr const char* kTemplateName = "quillow3.dot";

// Shipped with every release and replaced by an upgrade: the text lists, the clicks, the guide.
inline constexpr const char* kShippedFiles[] = {
    "list11.txt", "list12.txt", "list13.txt", "list14.txt",   "list15.txt",      "list16.txt",
    "list17.txt", "list18.txt", "list19.txt", "list20.txt",   "list21.txt",      "keyclick.wav",
    "missedclick.wav", "qlguide.doc"};
// The user's own custom text and keys: shipped empty, installed only where missing.
inline constexpr const char* kUserFiles[] = {"list22.txt", "list23.txt"};

}  // namespace quillow::identity
