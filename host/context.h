#pragma once
// CContext: keeps the add-in's toolbar inside the add-in's own template rather than the user's normal
// template. While the toolbar is built or removed, the add-in template is loaded as a global template
// and made the host's customization context; afterwards the user's previous context comes back and
// the template is marked unchanged, so the host neither writes it nor reports it as modified.
//
// Each step stands alone: a failed host call skips that step only. ContextRemove and ContextDelete
// stop at their first failure. Before any ContextSetUp the references are empty and the calls that
// use them change nothing.
#include <memory>
#include <string>

#include "hostapi/Application.h"

namespace quillow {

class CContext {
 public:
  // `file`: full path of the template. Remembers the current customization context, loads the
  // template as a global template and makes it the context; when the host cannot open the template
  // the user's normal template takes its place.
  void ContextSetUp(host::Application& app, const std::string& file);
  // Unloads the add-in `name` (file name without folder) if it is installed.
  void ContextRemove(host::Application& app, const std::string& name);
  // Takes the first add-in named exactly `name` (letter case counts) off the host's list.
  void ContextDelete(host::Application& app, const std::string& name);
  // Makes the context remembered by ContextSetUp current again.
  void ContextCleanUp(host::Application& app);
  // Writes the add-in template to its file.
  void SaveTrue();
  // Marks the add-in template as unchanged without writing it.
  void SaveFake();

  const std::shared_ptr<host::Template>& savedContext() const { return saved_; }
  const std::shared_ptr<host::Template>& addInTemplate() const { return template_; }

 private:
  std::shared_ptr<host::Template> saved_;
  std::shared_ptr<host::Template> template_;
};

}  // namespace quillow
