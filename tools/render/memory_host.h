#pragma once
// A host that keeps nothing but a settings store in memory: enough for the practice windows, which
// ask the host only for their settings. Used where the windows run without the real host (the
// rendering tool, the window benchmark).
#include <map>
#include <string>

#include "host/Application.h"

namespace quillow::tools {

class MemoryHost final : public host::Application {
 public:
  std::optional<std::string> privateProfileString(const std::string& file, const std::string& section,
                                                  const std::string& key) override {
    const auto it = values.find(file + '\n' + section + '\n' + key);
    return it == values.end() ? std::string() : it->second;
  }
  bool setPrivateProfileString(const std::string& file, const std::string& section,
                               const std::string& key, const std::string& value) override {
    values[file + '\n' + section + '\n' + key] = value;
    return true;
  }
  // A setting of the add-in's own section.
  void setSetting(const std::string& section, const std::string& key, const std::string& value) {
    setPrivateProfileString("", section, key, value);
  }
  std::string setting(const std::string& section, const std::string& key) {
    return privateProfileString("", section, key).value_or("");
  }

  std::shared_ptr<host::CommandBar> commandBar(const std::string&) override { return nullptr; }
  std::shared_ptr<host::CommandBar> addCommandBar(const std::string&, bool) override { return nullptr; }
  std::shared_ptr<host::Template> customizationContext() override { return nullptr; }
  bool setCustomizationContext(const std::shared_ptr<host::Template>&) override { return false; }
  std::shared_ptr<host::AddIn> addAddIn(const std::string&, std::optional<bool>, host::AddInError* error) override {
    if (error != nullptr) *error = host::AddInError::other;
    return nullptr;
  }
  std::optional<int> addInCount() override { return std::nullopt; }
  std::shared_ptr<host::AddIn> addInAt(int) override { return nullptr; }
  std::shared_ptr<host::AddIn> addInNamed(const std::string&) override { return nullptr; }
  std::shared_ptr<host::Template> templateByFile(const std::string&) override { return nullptr; }
  std::shared_ptr<host::Template> normalTemplate() override { return nullptr; }
  bool openDocument(const std::string&, bool, bool) override { return false; }
  bool activateActiveDocument() override { return false; }

  std::map<std::string, std::string> values;
};

}  // namespace quillow::tools
