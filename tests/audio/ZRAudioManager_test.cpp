#include "audio/ZRAudioManager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <vector>

#include "audio/EXAudioCtrl.h"
#include "audio/GnAudioManager.h"
#include "audio/GnDisAudio.h"
#include "audio/GnStepChangeSoundValue.h"
#include "audio/ZRAudioSource.h"
#include "engine/audio/test_wav.h"
#include "engine/core/type_registry.h"
#include "support/test_host.h"

namespace {

using testing_support::MakeWav;
using Zarn::ZRAudioManager;
using Zarn::ZRBaseAudio;

// Stands in for the director's loop: collects finished sounds after every
// other late update, as the director does.
struct DirectorLoop : engine::Component {
  int ExecutionOrder() const override { return INT_MAX; }
  void LateUpdate(float) override { ZRAudioManager::SP()->Update(); }
};

class AudioManagerTest : public ::testing::Test {
 protected:
  AudioManagerTest() : host(Options()) {
    // The mixer's paths run on the dummy driver when nothing else is asked for.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Zarn::RegisterAudioLayerTypes(engine::TypeRegistry::Global());
    Zarn::RegisterAudioLayerResources(host.engine().resources());
    for (const char* path : {"Sounds/bgm.wav", "Sounds/other.wav", "Sounds/Level/hum.wav", "Sounds/A/drip.wav",
                             "Sounds/B/drip.wav", "Sounds/weixin.wav", "Sounds/long.wav"})
      host.WriteAsset(path, MakeWav({.seconds = 1.0f}));
    host.WriteAsset("Sounds/click.wav", MakeWav({.seconds = 0.5f}));
    host.WriteAsset("Sounds/tick.wav", MakeWav({.seconds = 0.25f}));
    root = engine::GameObject::Create("ZRDirectorGo");
    root->AddComponent<DirectorLoop>();
    manager = ZRAudioManager::Create(*root);
    GnAudioManager::Instance()->isBgMusiceThin = false;
  }
  static testing_support::TestHostOptions Options() {
    testing_support::TestHostOptions o;
    o.dt = 0.25f;
    return o;
  }
  std::vector<engine::AudioSource*> Sources() const {
    std::vector<engine::AudioSource*> out;
    root->GetComponents(out);
    return out;
  }
  std::vector<ZRBaseAudio*> List() const {
    std::vector<ZRBaseAudio*> out;
    for (ZRBaseAudio* s = manager->Lists(); s; s = s->Next.get()) out.push_back(s);
    return out;
  }
  std::shared_ptr<engine::AudioClip> Clip(const char* name) {
    return host.engine().resources().Load<engine::AudioClip>(std::string("Sounds/") + name);
  }

  testing_support::TestHost host;
  engine::GameObject* root = nullptr;
  ZRAudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, VolumesArePercentagesOfTheSources) {
  struct Case {
    int set;
    int stored;
    float source;
  };
  const Case cases[] = {{60, 60, 0.6f}, {35, 35, 0.35f}, {0, 0, 0.0f}, {150, 100, 1.0f}, {-5, 0, 0.0f}};
  manager->PlaySound("Level/hum", true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    manager->SetMusicVolume(c.set);
    manager->SetSoundVolume(c.set);
    manager->PlayMusic("bgm");
    EXPECT_EQ(manager->MusicVolume(), c.stored);
    EXPECT_EQ(manager->SoundVolume(), c.stored);
    EXPECT_FLOAT_EQ(manager->Music()->Volume(), c.source);
    EXPECT_FLOAT_EQ(manager->SoundDic().at("hum")->Volume(), c.source);
  }
}

TEST_F(AudioManagerTest, MusicVolumeSetBeforeAnyMusicAppliesToTheFirstTrack) {
  manager->SetMusicVolume(60);
  manager->PlayMusic("bgm");
  ASSERT_TRUE(manager->Music());
  EXPECT_FLOAT_EQ(manager->Music()->Volume(), 0.6f);
  EXPECT_TRUE(manager->Music()->AudioSource()->isPlaying());
  EXPECT_TRUE(manager->Music()->AudioSource()->loop());
}

TEST_F(AudioManagerTest, SameTrackKeepsPlayingAndAnotherReusesTheSource) {
  manager->PlayMusic("bgm");
  engine::AudioSource* source = manager->Music()->AudioSource();
  host.Step(2);
  manager->PlayMusic("bgm");
  EXPECT_FLOAT_EQ(source->time(), 0.5f);  // not restarted
  EXPECT_EQ(Sources().size(), 1u);

  manager->PlayMusic("other");
  EXPECT_EQ(manager->Music()->AudioSource(), source);
  EXPECT_EQ(source->clip()->name(), "other");
  EXPECT_EQ(manager->Music()->File(), "other");
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(Sources().size(), 1u);

  // Music loops and is never collected.
  host.Step(9);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(List().size(), 0u);

  manager->PlayMusic("");
  EXPECT_EQ(manager->Music()->File(), "other");
}

TEST_F(AudioManagerTest, StoppedMusicStartsAgainOnTheSameTrack) {
  manager->PlayMusic("bgm");
  manager->StopMusic("other");
  EXPECT_TRUE(manager->Music()->AudioSource()->isPlaying());
  manager->StopMusic("bgm");
  EXPECT_FALSE(manager->Music()->AudioSource()->isPlaying());
  manager->PlayMusic("bgm");
  EXPECT_TRUE(manager->Music()->AudioSource()->isPlaying());
}

TEST_F(AudioManagerTest, MutedOneShotsAreNotMadeButLoopsAreAndBecomeAudible) {
  manager->SetSoundVolume(0);
  manager->PlaySound("click", false);
  EXPECT_TRUE(Sources().empty());
  EXPECT_EQ(manager->Lists(), nullptr);

  manager->PlaySound("Level/hum", true);
  ASSERT_EQ(Sources().size(), 1u);
  ZRBaseAudio* hum = manager->SoundDic().at("hum");
  EXPECT_FLOAT_EQ(hum->Volume(), 0.0f);
  EXPECT_TRUE(hum->AudioSource()->isPlaying());

  manager->SetSoundVolume(50);
  EXPECT_FLOAT_EQ(hum->Volume(), 0.5f);
}

TEST_F(AudioManagerTest, OneShotsKeepTheirVolumeWhenTheSoundVolumeChanges) {
  manager->SetSoundVolume(80);
  manager->PlaySound("long", false);
  manager->SetSoundVolume(20);
  EXPECT_FLOAT_EQ(manager->Lists()->Volume(), 0.8f);
}

TEST_F(AudioManagerTest, LoopsAreKnownByTheNameAfterTheLastSlash) {
  manager->PlaySound("A/drip", true);
  manager->PlaySound("B/drip", true);
  EXPECT_EQ(manager->SoundDic().size(), 1u);
  EXPECT_EQ(Sources().size(), 1u);
  EXPECT_EQ(manager->SoundDic().at("drip")->File(), "A/drip");
}

TEST_F(AudioManagerTest, StoppingALoopByItsBareNameRemovesItsSourceNextFrame) {
  manager->PlaySound("Level/hum", true);
  host.Step(6);  // loops are never finished by themselves
  ASSERT_EQ(List().size(), 1u);
  engine::AudioSource* source = manager->SoundDic().at("hum")->AudioSource();
  EXPECT_TRUE(source->isPlaying());

  manager->StopSound("hum");
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(manager->SoundDic().empty());
  EXPECT_EQ(List().size(), 1u);  // collected by the frame's update
  host.Step();
  EXPECT_EQ(List().size(), 0u);
  EXPECT_TRUE(Sources().empty());

  // Stopping what is not running, or an empty name, does nothing.
  manager->StopSound("hum");
  manager->StopSound("");
  manager->StopSound(std::shared_ptr<engine::AudioClip>());
}

TEST_F(AudioManagerTest, FinishedOneShotsAreDropped) {
  manager->PlaySound("click", false);  // 0.5 s at 0.25 s frames
  ASSERT_EQ(Sources().size(), 1u);
  EXPECT_EQ(manager->Lists()->Name(), "click");
  host.Step();
  EXPECT_EQ(List().size(), 1u);
  host.Step();
  EXPECT_EQ(List().size(), 0u);
  EXPECT_TRUE(Sources().empty());
}

TEST_F(AudioManagerTest, CollectingUnlinksAnywhereInTheList) {
  manager->PlaySound("long", false);
  manager->PlaySound("tick", false);
  manager->PlaySound(Clip("long"), false);
  ASSERT_EQ(List().size(), 3u);
  ZRBaseAudio* newest = List()[0];
  ZRBaseAudio* oldest = List()[2];

  host.Step();  // the middle one ends
  ASSERT_EQ(List(), (std::vector<ZRBaseAudio*>{newest, oldest}));
  EXPECT_EQ(oldest->Prev, newest);
  EXPECT_EQ(newest->Prev, nullptr);

  manager->PlaySound("tick", false);  // a new head that ends first
  host.Step();
  ASSERT_EQ(List(), (std::vector<ZRBaseAudio*>{newest, oldest}));
  EXPECT_EQ(newest->Prev, nullptr);

  host.Step(2);  // both ends at once
  EXPECT_EQ(manager->Lists(), nullptr);
  EXPECT_TRUE(Sources().empty());
}

TEST_F(AudioManagerTest, MissingSoundsMakeRecordsThatNeverPlayAndGo) {
  manager->PlaySound("nothing", false);
  manager->PlaySound("Level/nothing", true);
  manager->PlayMusic("nothing");
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Warning, "Sounds/nothing"));
  EXPECT_EQ(List().size(), 2u);
  for (ZRBaseAudio* s : List()) EXPECT_FALSE(s->AudioSource()->isPlaying());
  manager->Update();
  EXPECT_EQ(List().size(), 0u);
  // The loop that never started is forgotten with its record, so that a
  // later call may start it once the sound exists.
  EXPECT_TRUE(manager->SoundDic().empty());
  host.WriteAsset("Sounds/Level/nothing.wav", MakeWav({.seconds = 1.0f}));
  manager->PlaySound("Level/nothing", true);
  EXPECT_TRUE(manager->SoundDic().at("nothing")->AudioSource()->isPlaying());
}

TEST_F(AudioManagerTest, StopAllSoundStopsEveryLoopButNotOneShots) {
  manager->PlaySound("Level/hum", true);
  manager->PlaySound("A/drip", true);
  manager->PlaySound("long", false);
  manager->StopAllSound();
  EXPECT_TRUE(manager->SoundDic().empty());
  host.Step();
  ASSERT_EQ(List().size(), 1u);
  EXPECT_EQ(List()[0]->Name(), "long");
}

TEST_F(AudioManagerTest, ClipSoundsAreKeyedByTheClipName) {
  auto hum = Clip("Level/hum");
  manager->PlaySound(std::shared_ptr<engine::AudioClip>(), true);
  EXPECT_EQ(manager->Lists(), nullptr);
  manager->PlaySound(hum, true);
  manager->PlaySound("Other/hum", true);  // same name: already running
  EXPECT_EQ(Sources().size(), 1u);
  EXPECT_EQ(manager->SoundDic().at("hum")->File(), "");
  EXPECT_EQ(manager->SoundDic().at("hum")->Asset(), nullptr);
  manager->StopSound(hum);
  EXPECT_TRUE(manager->SoundDic().empty());
}

TEST_F(AudioManagerTest, TemplateSourcePlaysThroughTheManager) {
  auto& src = engine::GameObject::Create("door")->AddComponent<Zarn::ZRAudioSource>();
  src.m_AudioClip = Clip("Level/hum");
  src.Play();
  EXPECT_EQ(manager->SoundDic().size(), 0u);  // a one-shot
  EXPECT_EQ(List().size(), 1u);
  src.Stop();  // one-shots cannot be stopped
  EXPECT_TRUE(List()[0]->AudioSource()->isPlaying());

  src.m_Loop = true;
  src.Play();
  ASSERT_EQ(manager->SoundDic().size(), 1u);
  src.Stop();
  EXPECT_TRUE(manager->SoundDic().empty());
}

TEST_F(AudioManagerTest, ObjectSoundsDelayedLoopStartsAfterAnEarlierStopAndEndsWithTheObject) {
  auto& ctrl = engine::GameObject::Create("level-object")->AddComponent<EXAudioCtrl>();
  auto hum = Clip("Level/hum");
  ctrl.PlaySoundFSMAction(hum, 0.5f, true);
  host.Step();  // 0.25 s: the state is left with stopOnExit, before the loop began
  ctrl.StopLoopSound(hum);
  EXPECT_TRUE(manager->SoundDic().empty());
  host.Step();  // 0.5 s
  ASSERT_EQ(manager->SoundDic().size(), 1u);
  EXPECT_EQ(ctrl.m_loops.size(), 1u);

  ctrl.PlayLoopSound(hum);  // already looping: nothing more
  EXPECT_EQ(ctrl.m_loops.size(), 1u);
  ctrl.PlaySound(Clip("click"));
  EXPECT_EQ(List().size(), 2u);

  ctrl.gameObject().SetActive(false);
  EXPECT_TRUE(ctrl.m_loops.empty());
  EXPECT_TRUE(manager->SoundDic().empty());
}

TEST_F(AudioManagerTest, ImmediateObjectSoundsPlayAtOnce) {
  auto& ctrl = engine::GameObject::Create("level-object")->AddComponent<EXAudioCtrl>();
  ctrl.PlaySoundFSMAction(Clip("Level/hum"), 0.0f, true);
  ctrl.PlaySoundFSMAction(Clip("A/drip"), 0.00001f, true);
  EXPECT_EQ(manager->SoundDic().size(), 2u);
}

TEST_F(AudioManagerTest, MusicTurnedDownForALevelEffectAndBack) {
  manager->SetMusicVolume(60);
  manager->PlayMusic("bgm");
  engine::GameObject* go = engine::GameObject::Create("effect");
  auto& step = go->AddComponent<GnStepChangeSoundValue>();
  go->AddComponent<GnDisAudio>();

  step.SetValueToTarget();
  EXPECT_TRUE(GnAudioManager::Instance()->isBgMusiceThin);
  EXPECT_EQ(step.currentValue, 60);
  EXPECT_EQ(step.tartgetValue, 6);
  EXPECT_EQ(manager->MusicVolume(), 6);
  EXPECT_FLOAT_EQ(manager->Music()->Volume(), 0.06f);

  step.RebackSoundValue();
  EXPECT_FALSE(GnAudioManager::Instance()->isBgMusiceThin);
  EXPECT_EQ(manager->MusicVolume(), 60);

  // Destroying the effect brings the music back and ends the "weixin" loop.
  step.SetValueToTarget();
  manager->PlaySound("weixin", true);
  engine::Destroy(go);
  host.Step();
  EXPECT_EQ(manager->MusicVolume(), 60);
  EXPECT_FALSE(GnAudioManager::Instance()->isBgMusiceThin);
  EXPECT_TRUE(manager->SoundDic().empty());
}

TEST_F(AudioManagerTest, TruncatesTheTurnedDownVolume) {
  manager->SetMusicVolume(55);
  auto& step = engine::GameObject::Create("effect")->AddComponent<GnStepChangeSoundValue>();
  step.SetValueToTarget();
  EXPECT_EQ(manager->MusicVolume(), 5);
  manager->SetMusicVolume(9);
  step.SetValueToTarget();
  EXPECT_EQ(manager->MusicVolume(), 0);
}

TEST_F(AudioManagerTest, LevelComponentsAreReadFromScenes) {
  auto objects = host.LoadObjects(R"({"objects": [{"name": "door", "components": [
      {"type": "ZRAudioSource", "m_AudioClip": "Sounds/Level/hum", "m_Loop": true},
      {"type": "GnStepChangeSoundValue"}, {"type": "GnDisAudio"}, {"type": "EXAudioCtrl"}]}]})");
  ASSERT_EQ(objects.size(), 1u);
  auto* src = objects[0]->GetComponent<Zarn::ZRAudioSource>();
  ASSERT_TRUE(src && src->m_AudioClip);
  EXPECT_TRUE(src->m_Loop);
  EXPECT_TRUE(objects[0]->GetComponent<GnDisAudio>()->gnStepChangeSoundValue);
  const std::any none[] = {std::any()};
  engine::TypeRegistry::Global().Invoke(*src, "Play", std::span<const std::any>(none, 0));
  EXPECT_EQ(manager->SoundDic().size(), 1u);
}

}  // namespace

namespace {

TEST(ShippedSounds, MusicAndInterfaceSoundsLoadFromTheResourceRoot) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing_support::TestHostOptions o;
  o.assetRoot = std::filesystem::path(ZARN_SOURCE_DIR) / "assets";
  testing_support::TestHost host(o);
  engine::GameObject* root = engine::GameObject::Create("ZRDirectorGo");
  ZRAudioManager* manager = ZRAudioManager::Create(*root);
  manager->PlayMusic("bgm");
  ASSERT_TRUE(manager->Music()->Asset());
  EXPECT_NEAR(manager->Music()->Asset()->length(), 16.0f, 0.01f);
  EXPECT_TRUE(manager->Music()->AudioSource()->isPlaying());
  for (const char* name : {"click", "win", "lose", "pickup"}) {
    SCOPED_TRACE(name);
    manager->PlaySound(name, false);
    ASSERT_TRUE(manager->Lists()->Asset());
    EXPECT_GT(manager->Lists()->Asset()->length(), 0.05f);
    EXPECT_LT(manager->Lists()->Asset()->length(), 3.0f);
  }
  EXPECT_EQ(host.log().Count(engine::LogLevel::Warning), 0u);
}

}  // namespace
