#pragma once
// The registration record of one screen: its UI id, the path of its UI
// template, its layer on the shared canvas and whether its view is attached
// with Link instead of being loaded.

#include <cstdint>
#include <string>

namespace Zarn {

class ZRUIVo {
 public:
  static ZRUIVo Create(std::int32_t uiid, std::string url, std::int32_t order, bool isLink) {
    ZRUIVo vo;
    vo.UIID = uiid;
    vo.Url = std::move(url);
    vo.Order = order;
    vo.IsLink = isLink;
    return vo;
  }

  std::int32_t UIID = 0;
  std::string Url;
  // Higher layers draw on top.
  std::int32_t Order = 0;
  // Only the bag panel sets it; nothing here reads it.
  bool IsLink = false;

 private:
  ZRUIVo() = default;
};

}  // namespace Zarn
