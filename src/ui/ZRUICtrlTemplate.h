#pragma once
// The generic screen controller: loads its view (the component T on the root
// of the UI template at m_uivo.Url) on the first show, shows and hides it by
// activating its object, and destroys it on request. Concrete controllers
// override the hooks:
//
//   created()    the view was just loaded (before it is placed)
//   showed()     after every show, once the view is placed and active
//   hided()      before the view is deactivated
//   destoryed()  before the view is destroyed (m_view still reachable)
//
// A first show therefore runs created(), the placement, then showed(), all
// inside the one "ZRUIShow" raise.

#include <memory>
#include <type_traits>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/type_registry.h"
#include "ui/ZRUIBaseCtrl.h"
#include "ui/ZRUIBaseView.h"
#include "ui/ZRUIEvent.h"
#include "ui/ZRUIVo.h"

namespace Zarn {

template <class T>
class ZRUICtrlTemplate : public ZRUIBaseCtrl {
  static_assert(std::is_base_of_v<ZRUIBaseView, T>, "the view of a screen derives ZRUIBaseView");

 public:
  explicit ZRUICtrlTemplate(const ZRUIVo& uivo) : m_uivo(uivo) { m_isUIRelationShip = true; }
  // A controller that goes first leaves no dangling back reference behind.
  ~ZRUICtrlTemplate() override {
    if (T* view = m_view.Get()) view->CtrlDestroy();
  }

  void CreateUI() override {
    if (!m_isLoadingRes && !IsUILoaded()) loadUI();
  }

  void DestoryUI() override {
    T* view = m_view.Get();
    if (!view) return;
    const std::any args[] = {static_cast<ZRUIBaseView*>(view)};
    RaiseUIEvent(ZRUIEvent::UIRemoveCanvas, args);
    view->CtrlDestroy();
    destoryed();
    m_view.Reset();
    m_isShow = m_isLogicShow = m_isLoadingRes = false;
    m_userData.reset();
    engine::Destroy(&view->gameObject());
  }

  bool Show() override {
    m_isLogicShow = true;
    if (m_isLoadingRes || !IsUILoaded()) return false;
    m_isShow = true;
    m_view->Show();
    showed();
    return true;
  }

  void Hide() override {
    m_isShow = m_isLogicShow = false;
    hided();
    if (T* view = m_view.Get()) view->Hide();
  }

  // Adopts a view that already exists in a scene or inside another template.
  // It is not placed on the canvas and showed() is not called.
  void Link(engine::GameObject* go) override {
    T* view = go ? go->GetComponent<T>() : nullptr;
    if (!view) {
      engine::Log::Errorf("UI {}: cannot link '{}': it has no {} component", m_uivo.UIID, go ? go->name() : "none",
                          ViewTypeName());
      return;
    }
    if (IsUILoaded() && m_view.Get() != view) DestoryUI();
    m_isLoadingRes = false;
    m_isShow = m_isLogicShow = true;
    m_view = view;
    view->Init(this, m_uivo);
    created();
  }

  bool CompareView(const ZRUIBaseView* view) const override { return view && view == m_view.Get(); }

  virtual void clickCloseUI() { RaiseUIEvent(ZRUIEvent::UIHide, m_uivo.UIID); }
  virtual void created() {}
  virtual void destoryed() {}
  virtual void showed() {}
  virtual void hided() {}

  // Loads the template synchronously. A missing template is reported with the
  // UI id and the path; the load flag is already reset, so a later show tries
  // again.
  virtual void loadUI() {
    m_isLoadingRes = true;
    engine::Resources& resources = engine::Engine::Current().resources();
    std::shared_ptr<engine::Template> tpl = resources.Load<engine::Template>(m_uivo.Url);
    if (!tpl) {
      m_isLoadingRes = false;
      engine::Log::Errorf("UI {}: cannot load the UI template '{}': {}", m_uivo.UIID, m_uivo.Url,
                          resources.lastError());
      return;
    }
    loadOver(*tpl);
  }

  void loadOver(const engine::Template& tpl) {
    m_isLoadingRes = false;
    engine::GameObject* go = nullptr;
    try {
      go = engine::Engine::Current().Instantiate(tpl);
    } catch (const engine::LoadError& e) {
      engine::Log::Errorf("UI {}: cannot instantiate the UI template '{}': {}", m_uivo.UIID, m_uivo.Url, e.what());
      return;
    }
    T* view = go->GetComponent<T>();
    if (!view) {
      engine::Log::Errorf("UI {}: the UI template '{}' has no {} component on its root", m_uivo.UIID, m_uivo.Url,
                          ViewTypeName());
      engine::Destroy(go);
      return;
    }
    m_view = view;
    view->Init(this, m_uivo);
    created();
    // The show that started the load comes round again, now with a view.
    if (m_isLogicShow) RaiseUIEvent(ZRUIEvent::UIShow, m_uivo.UIID);
  }

  bool IsUILoaded() const { return m_view.Get() != nullptr; }

  const ZRUIVo m_uivo;
  // Not owned: the engine owns the view's object.
  engine::WeakRef<T> m_view;

 private:
  static std::string ViewTypeName() {
    const engine::TypeInfo* info = engine::TypeRegistry::Global().Find(std::type_index(typeid(T)));
    return info ? info->name : typeid(T).name();
  }
};

}  // namespace Zarn
