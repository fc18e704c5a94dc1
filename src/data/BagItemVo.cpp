#include "data/BagItemVo.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

void ListFields(Zarn::ZRFieldList& fields, BagItemVo& r) {
  fields("ID", r.ID);
  fields("IconUrl", r.IconUrl);
  fields("IsUse", r.IsUse);
  fields("UseTarget", r.UseTarget);
  fields("IsShow", r.IsShow);
  fields("ShowUrl", r.ShowUrl);
  fields("IsCanCombine", r.IsCanCombine);
  fields("CombineItemID", r.CombineItemID);
  fields("IsCanDecompose", r.IsCanDecompose);
  fields("DecomposeItemID", r.DecomposeItemID);
  fields("IsPile", r.IsPile);
  fields("NumPile", r.NumPile);
  fields("Sound", r.Sound);
  fields("CustomPrefab", r.CustomPrefab);
  fields("Triggers", r.Triggers);
  fields("IsOnlyClick", r.IsOnlyClick);
}

void from_json(const nlohmann::json& j, BagItemVo& r) { Zarn::ReadJsonFields(j, r); }

BagItemVo BagItemVo::Clone() const { return *this; }
