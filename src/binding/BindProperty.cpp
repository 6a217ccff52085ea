// Copying a named property between two components (see BindProperty.h).
#include "binding/BindProperty.h"

#include <functional>
#include <stdexcept>

#include "core/Object.h"
#include "core/Value.h"

namespace {
// Copies a reflected field of one component into a field of another through the getter and setter
// in their type descriptions. The three engine callbacks lead to UpdateBind, and m_Update decides
// which of them gets through. UpdateBind looks the descriptions up when needed, checks both ends,
// and lets m_Direction decide which end copy reads. The descriptions are kept by field name, so
// Cache must run after a component is replaced by one of another type.
const engine::FieldInfo* lookUp(const engine::Component* c, const std::string& name) {
  if (!c) return nullptr;
  const engine::TypeInfo* info = engine::Types::Of(*c);
  return info ? info->FindField(name) : nullptr;
}

// Used while reporting errors, so it copes with a null component, an unregistered type and a
// component without an object.
std::string describe(const engine::Component* c) {
  if (!c) return "none";
  const engine::TypeInfo* info = engine::Types::Of(*c);
  return (info ? info->name : std::string("an unregistered component")) + " on '" +
         (c->ObjectPtr() ? c->GetObject().Path() : std::string("?")) + "'";
}
}  // namespace

// Either description ends up null when its component is unset, its type is unregistered or the
// name is unknown; UpdateBind turns that into an exception.
void BindProperty::Cache() {
  m_CachedSourceProperty = lookUp(m_Source.Get(), m_SourceProperty);
  m_CachedDestinationProperty = lookUp(m_Destination.Get(), m_DestinationProperty);
}

void BindProperty::UpdateBind() {
  // An empty name means the binding is not set up and is passed over quietly, while a wrong name
  // throws below.
  if (m_SourceProperty.empty() || m_DestinationProperty.empty()) return;
  // Compares names only, so a renamed property is looked up again, and a failed lookup is retried
  // on each call. A replaced component goes unnoticed until copy checks it.
  if (!m_CachedSourceProperty || m_CachedSourceProperty->name != m_SourceProperty || !m_CachedDestinationProperty ||
      m_CachedDestinationProperty->name != m_DestinationProperty)
    Cache();
  engine::Component* src = m_Source.Get();
  engine::Component* dst = m_Destination.Get();
  // Tests the component before the field, since a null component also gives a null field and the
  // message should name the real cause.
  auto require = [](const engine::FieldInfo* f, engine::Component* c, const std::string& name, const char* role) {
    if (!c) throw std::invalid_argument(std::string("BindProperty: no ") + role + " component is set");
    if (!f)
      throw std::invalid_argument(std::string("BindProperty: the ") + role + " " + describe(c) + " has no property '" +
                                  name + "'");
  };
  require(m_CachedSourceProperty, src, m_SourceProperty, "source");
  require(m_CachedDestinationProperty, dst, m_DestinationProperty, "destination");
  switch (m_Direction) {
    case Direction::SourceUpdatesDestination:
      copy(*src, *m_CachedSourceProperty, *dst, *m_CachedDestinationProperty);
      break;
    case Direction::DestinationUpdatesSource:
      copy(*dst, *m_CachedDestinationProperty, *src, *m_CachedSourceProperty);
      break;
    default: break;
  }
}

void BindProperty::copy(engine::Component& from, const engine::FieldInfo& read, engine::Component& to,
                        const engine::FieldInfo& write) {
  // A description may lack a getter or a setter, so both are tested before either is called.
  if (!read.get)
    throw std::invalid_argument("BindProperty: property '" + read.name + "' of " + describe(&from) + " cannot be read");
  if (!write.set)
    throw std::invalid_argument("BindProperty: property '" + write.name + "' of " + describe(&to) +
                                " cannot be written");
  const engine::TypeInfo* fromInfo = engine::Types::Of(from);
  const engine::TypeInfo* toInfo = engine::Types::Of(to);
  // A description kept from a component of another type would read the wrong memory.
  if (fromInfo->FindField(read.name) != &read || toInfo->FindField(write.name) != &write)
    throw std::invalid_argument("BindProperty: a component was replaced by one of another type; call Cache() first");
  engine::Value value = read.get(fromInfo->toObject(&from));
  if (write.isText) value = engine::Value(value.ToText());
  // The setter returns false when it refuses the value, and that becomes an error instead of a
  // lost update.
  if (!write.set(toInfo->toObject(&to), value))
    throw std::invalid_argument("BindProperty: the value " + value.ToText() + " of '" + read.name +
                                "' does not fit property '" + write.name + "' of " + describe(&to));
}

void BindProperty::Update() {
  if (m_Update == UpdateMethod::OnFrame) UpdateBind();
}
void BindProperty::LateUpdate() {
  if (m_Update == UpdateMethod::OnLateFrame) UpdateBind();
}
void BindProperty::FixedUpdate() {
  if (m_Update == UpdateMethod::OnFixedStep) UpdateBind();
}

void BindProperty::Reflect(engine::TypeBuilder<BindProperty>& t) {
  // The two cached descriptions are left out, as Cache derives them from the names registered
  // here.
  t.Field("m_Destination", &BindProperty::m_Destination)
      .Field("m_DestinationProperty", &BindProperty::m_DestinationProperty)
      .Field("m_Direction", &BindProperty::m_Direction)
      .Field("m_Source", &BindProperty::m_Source)
      .Field("m_SourceProperty", &BindProperty::m_SourceProperty)
      .Field("m_Update", &BindProperty::m_Update)
      .Field("m_UpdateInEditMode", &BindProperty::m_UpdateInEditMode)
      .Operation("UpdateBind", &BindProperty::UpdateBind)
      .Operation("Cache", &BindProperty::Cache);
}
