// Copies one named property of a component to a named property of another, once every frame,
// every late frame or every fixed step. Properties are the reflected fields of the components'
// actual types; a value copied into a text property is written in its plain text form.
#pragma once
#include <stdint.h>
#include <string>
#include <utility>

#include "binding/ComponentReference.h"
#include "core/Component.h"
#include "core/Reflection.h"

class BindProperty : public engine::Component {
 public:
  enum class Direction : int32_t { SourceUpdatesDestination = 0, DestinationUpdatesSource = 1 };
  enum class UpdateMethod : int32_t { OnFrame = 0, OnLateFrame = 1, OnFixedStep = 2 };

  // Copies once now. Throws std::invalid_argument naming what is missing when a component is not
  // set or a name names no property of its actual type.
  void UpdateBind();
  // Looks both property descriptions up again (after replacing a component by one of another type).
  void Cache();

  engine::Component* source() const { return m_Source.Get(); }
  void source(engine::Component* value) { m_Source = ComponentReference(value); }
  engine::Component* destination() const { return m_Destination.Get(); }
  void destination(engine::Component* value) { m_Destination = ComponentReference(value); }
  const std::string& sourceProperty() const { return m_SourceProperty; }
  void sourceProperty(std::string value) { m_SourceProperty = std::move(value); }
  const std::string& destinationProperty() const { return m_DestinationProperty; }
  void destinationProperty(std::string value) { m_DestinationProperty = std::move(value); }
  Direction direction() const { return m_Direction; }
  UpdateMethod updateMethod() const { return m_Update; }
  bool updateInEditMode() const { return m_UpdateInEditMode; }

  // The descriptions last looked up (null when none).
  const engine::FieldInfo* cachedSourceProperty() const { return m_CachedSourceProperty; }
  const engine::FieldInfo* cachedDestinationProperty() const { return m_CachedDestinationProperty; }

  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

  static void Reflect(engine::TypeBuilder<BindProperty>& t);

  // Set up in the screen description.
  const engine::FieldInfo* m_CachedDestinationProperty = nullptr;
  const engine::FieldInfo* m_CachedSourceProperty = nullptr;
  ComponentReference m_Destination;
  std::string m_DestinationProperty;
  Direction m_Direction = Direction::SourceUpdatesDestination;
  ComponentReference m_Source;
  std::string m_SourceProperty;
  UpdateMethod m_Update = UpdateMethod::OnFrame;
  bool m_UpdateInEditMode = false;

 private:
  // Reads from one component and writes into the other.
  static void copy(engine::Component& from, const engine::FieldInfo& read, engine::Component& to,
                   const engine::FieldInfo& write);
};
