#include "data/BagItemVo.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

namespace {

// The one list of the record's members, read from a const or a mutable tree.
template <class Json>
void ReadBagItemVoMembers(Json& j, BagItemVo& r) {
  Zarn::ReadJsonField(j, "ID", r.ID);
  Zarn::ReadJsonField(j, "IconUrl", r.IconUrl);
  Zarn::ReadJsonField(j, "IsUse", r.IsUse);
  Zarn::ReadJsonField(j, "UseTarget", r.UseTarget);
  Zarn::ReadJsonField(j, "IsShow", r.IsShow);
  Zarn::ReadJsonField(j, "ShowUrl", r.ShowUrl);
  Zarn::ReadJsonField(j, "IsCanCombine", r.IsCanCombine);
  Zarn::ReadJsonField(j, "CombineItemID", r.CombineItemID);
  Zarn::ReadJsonField(j, "IsCanDecompose", r.IsCanDecompose);
  Zarn::ReadJsonField(j, "DecomposeItemID", r.DecomposeItemID);
  Zarn::ReadJsonField(j, "IsPile", r.IsPile);
  Zarn::ReadJsonField(j, "NumPile", r.NumPile);
  Zarn::ReadJsonField(j, "Sound", r.Sound);
  Zarn::ReadJsonField(j, "CustomPrefab", r.CustomPrefab);
  Zarn::ReadJsonField(j, "Triggers", r.Triggers);
  Zarn::ReadJsonField(j, "IsOnlyClick", r.IsOnlyClick);
}

}  // namespace

void from_json(const nlohmann::json& j, BagItemVo& r) { ReadBagItemVoMembers(j, r); }
void from_json(nlohmann::json&& j, BagItemVo& r) { ReadBagItemVoMembers(j, r); }

BagItemVo BagItemVo::Clone() const { return *this; }
