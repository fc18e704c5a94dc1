#pragma once
// Bloom settings on a camera. The settings and the shader property names are
// kept for the scenes that carry them; the image-effect step draws nothing.

#include "engine/core/game_object.h"
#include "ui/ZRImageEffectMaterial.h"

namespace Zarn::ImageEffect {

class ZRBloomComponent : public engine::Component {
 public:
  struct Uniforms {
    static inline const int _Threshold = ZRImageEffectMaterial::PropertyToID("_Threshold");
    static inline const int _Curve = ZRImageEffectMaterial::PropertyToID("_Curve");
    static inline const int _PrefilterOffs = ZRImageEffectMaterial::PropertyToID("_PrefilterOffs");
    static inline const int _SampleScale = ZRImageEffectMaterial::PropertyToID("_SampleScale");
    static inline const int _BaseTex = ZRImageEffectMaterial::PropertyToID("_BaseTex");
    static inline const int _BloomTex = ZRImageEffectMaterial::PropertyToID("_BloomTex");
    static inline const int _Bloom_Settings = ZRImageEffectMaterial::PropertyToID("_Bloom_Settings");
  };

  void OnRenderImage(int /*sourceWidth*/, int /*sourceHeight*/) {}

  float intensity = 0;
  float threshold = 0;
};

}  // namespace Zarn::ImageEffect
