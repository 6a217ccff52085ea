// Field registration of the weapon record, in declaration order.
#include "game/WeaponInformation.h"

// Each string is the name the reflection knows a field by, independent of the member's own name.
// ArcaneDamege is spelled this way in both places; changing the string alone would change the name
// under which the field is looked up.
void WeaponInformation::Reflect(engine::TypeBuilder<WeaponInformation>& t) {
  t.Field("Code", &WeaponInformation::Code)
      .Field("Name", &WeaponInformation::Name)
      .Field("Damage", &WeaponInformation::Damage)
      .Field("Cost", &WeaponInformation::Cost)
      .Field("Speed", &WeaponInformation::Speed)
      .Field("MinVisibleLevel", &WeaponInformation::MinVisibleLevel)
      .Field("ArcaneDamagePercentage", &WeaponInformation::ArcaneDamagePercentage)
      .Field("ArcaneDamege", &WeaponInformation::ArcaneDamege)
      .Field("ArcaneType", &WeaponInformation::ArcaneType)
      .Field("Artwork", &WeaponInformation::Artwork)
      .Field("SFxThrow", &WeaponInformation::SFxThrow)
      .Field("VFxHit", &WeaponInformation::VFxHit);
}
