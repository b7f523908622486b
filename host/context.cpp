/*
 * Wraps host calls that put the add-in template in charge of toolbar changes and then hand control
 * back: ContextSetUp saves the current customization context and installs the template,
 * ContextCleanUp restores what was saved, and the Save calls act on whichever template
 * ContextSetUp last found.
 */
#include "host/context.h"

#include <optional>

namespace quillow {

void CContext::ContextSetUp(host::Application& app, const std::string& file) {
  // A context the host cannot report leaves the one remembered earlier.
  if (auto current = app.customizationContext()) saved_ = std::move(current);

  host::AddInError error = host::AddInError::none;
  app.addAddIn(file, std::nullopt, &error);

  // When neither lookup succeeds, template_ keeps the template from an earlier setup, and the
  // context is still set to it below.
  if (error == host::AddInError::cannotOpenTemplate) {
    // Without its own template the toolbar goes where the user's customisations go.
    if (auto normal = app.normalTemplate()) template_ = std::move(normal);
  } else if (auto loaded = app.templateByFile(file)) {
    template_ = std::move(loaded);
  }

  app.setCustomizationContext(template_);
}

void CContext::ContextRemove(host::Application& app, const std::string& name) {
  const auto addIn = app.addInNamed(name);
  if (!addIn) return;
  const auto installed = addIn->installed();
  if (!installed) return;
  // An installed state the host cannot report ends the call without unloading.
  if (*installed) addIn->setInstalled(false);
}

void CContext::ContextDelete(host::Application& app, const std::string& name) {
  const auto count = app.addInCount();
  if (!count) return;
  // The host's add-in list is numbered from 1 to count inclusive.
  for (int i = 1; i <= *count; ++i) {
    const auto addIn = app.addInAt(i);
    if (!addIn) return;
    const auto addInName = addIn->name();
    if (!addInName) return;
    if (*addInName == name) {
      addIn->remove();
      return;
    }
  }
}

void CContext::ContextCleanUp(host::Application& app) { app.setCustomizationContext(saved_); }

void CContext::SaveTrue() {
  if (template_) template_->save();
}

void CContext::SaveFake() {
  if (template_) template_->setSaved(true);
}

}  // namespace quillow
