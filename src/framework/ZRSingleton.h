#pragma once
// The framework's lazy singleton: T::SP() creates T with its default
// constructor on first use and keeps it for the whole process. A class whose
// constructor is not public declares `friend class ZRSingleton<T>;`.

namespace Zarn {

template <class T>
class ZRSingleton {
 public:
  static T* SP() { return SingleNested::Instance(); }

 protected:
  ZRSingleton() = default;
  ~ZRSingleton() = default;

 private:
  static T* CreateInstance() { return new T(); }

  struct SingleNested {
    static T* Instance() {
      // The run time's one-time initialisation of a local static makes a
      // first touch from two threads at once safe. The instance is never
      // destroyed, so managers that use each other stay valid at exit.
      static T* const _instance = CreateInstance();
      return _instance;
    }
  };
};

}  // namespace Zarn
