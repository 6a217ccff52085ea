// Look-ups in the object tree that the menu and the weapon cards use to find their parts by name
// or by tag.
#pragma once
#include <string>

#include "core/Object.h"

class ObjectTreeExtensions {
 public:
  // The first T, on the object or anywhere below it (inactive objects included, hierarchy order:
  // the object first, then depth first in child order), whose object is called name exactly.
  template <class T>
  static T* FindNamedComponentInChildren(const engine::Object& object, const std::string& name) {
    for (T* t : object.GetComponentsInChildren<T>(true))
      if (componentObjectName(t) == name) return t;
    return nullptr;
  }

  // The T on the first direct child of parent that carries tag (grandchildren are not visited);
  // null when that child has no T or no child carries the tag.
  template <class T>
  static T* FindComponentInChildWithTag(const engine::Object& parent, const std::string& tag) {
    for (auto& child : parent.Children())
      if (child->tag == tag) return child->GetComponent<T>();
    return nullptr;
  }

 private:
  template <class T>
  static const std::string& componentObjectName(T* t) {
    return dynamic_cast<engine::Component*>(t)->GetObject().name;
  }
};
