#include "engine/audio/audio_source.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/audio/audio_device.h"
#include "engine/audio/test_wav.h"
#include "engine/core/type_registry.h"
#include "support/test_host.h"

namespace {

using testing_support::MakeWav;
using testing_support::TestHost;
using testing_support::WavSpec;

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() : host(MakeOptions()) {
    // The mixer's paths run on the dummy driver when nothing else is asked for.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::RegisterAudioTypes(engine::TypeRegistry::Global());
    engine::RegisterAudioResources(host.engine().resources());
    host.WriteAsset("Sounds/one.wav", MakeWav({.seconds = 1.0f}));
  }
  static testing_support::TestHostOptions MakeOptions() {
    testing_support::TestHostOptions o;
    o.dt = 0.25f;
    return o;
  }
  std::shared_ptr<engine::AudioClip> Clip(const char* path) {
    return host.engine().resources().Load<engine::AudioClip>(path);
  }
  engine::AudioSource& NewSource(bool loop) {
    auto& s = engine::GameObject::Create("speaker")->AddComponent<engine::AudioSource>();
    s.SetPlayOnAwake(false);
    s.SetLoop(loop);
    s.SetClip(Clip("Sounds/one"));
    return s;
  }

  TestHost host;
};

TEST_F(AudioSourceTest, CursorRunsInGameTime) {
  struct Case {
    bool loop;
    int frames;
    bool playing;
    float time;
  };
  const Case cases[] = {
      {false, 3, true, 0.75f},  // still inside the 1 s clip
      {false, 4, false, 0.0f},  // the cursor reached the end: stopped
      {true, 4, true, 0.0f},    // wrapped to the start
      {true, 7, true, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << ", frames " << c.frames);
    engine::AudioSource& s = NewSource(c.loop);
    s.Play();
    host.Step(c.frames);
    EXPECT_EQ(s.isPlaying(), c.playing);
    EXPECT_FLOAT_EQ(s.time(), c.time);
    engine::Destroy(&s.gameObject());
    host.Step();
  }
}

TEST_F(AudioSourceTest, PlayStartedInsideAFrameCountsFromTheNextFrame) {
  engine::AudioSource& s = NewSource(false);
  // Started during an update of frame 1: frame 1 itself does not advance it.
  struct Starter : engine::Component {
    engine::AudioSource* source = nullptr;
    void Update(float) override {
      if (source) source->Play();
      source = nullptr;
    }
  };
  s.gameObject().AddComponent<Starter>().source = &s;
  host.Step();
  EXPECT_FLOAT_EQ(s.time(), 0.0f);
  host.Step(3);
  EXPECT_TRUE(s.isPlaying());
  host.Step();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsTheCursorAndStopRewinds) {
  engine::AudioSource& s = NewSource(false);
  s.Play();
  host.Step(2);
  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(s.isPaused());
  host.Step(10);
  EXPECT_FLOAT_EQ(s.time(), 0.5f);
  s.UnPause();
  host.Step();
  EXPECT_FLOAT_EQ(s.time(), 0.75f);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0.0f);
  host.Step(2);
  EXPECT_FLOAT_EQ(s.time(), 0.0f);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsAndPlayOnAwakePlaysOnEnable) {
  engine::AudioSource& s = NewSource(true);
  s.Play();
  host.Step();
  s.gameObject().SetActive(false);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FALSE(engine::AudioSystem::Of().playingCount());

  s.SetPlayOnAwake(true);
  s.gameObject().SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  engine::Destroy(&s.gameObject());
  host.Step();
  EXPECT_EQ(engine::AudioSystem::Of().playingCount(), 0u);
  EXPECT_EQ(engine::AudioDevice::ChannelsInUse(), 0);
}

TEST_F(AudioSourceTest, PlayWithoutClipOrWhileInactiveDoesNothing) {
  auto& s = engine::GameObject::Create("speaker")->AddComponent<engine::AudioSource>();
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  s.SetClip(Clip("Sounds/one"));
  s.gameObject().SetActive(false);
  s.Play();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, VolumeIsClampedAndMuteKeepsTheCursorRunning) {
  engine::AudioSource& s = NewSource(false);
  s.SetVolume(1.5f);
  EXPECT_FLOAT_EQ(s.volume(), 1.0f);
  s.SetVolume(-0.5f);
  EXPECT_FLOAT_EQ(s.volume(), 0.0f);
  s.SetVolume(0.6f);
  s.SetMute(true);
  s.Play();
  host.Step(2);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0.5f);
  EXPECT_FLOAT_EQ(s.volume(), 0.6f);
}

TEST_F(AudioSourceTest, EachPlayingSourceHoldsItsOwnChannel) {
  if (!engine::AudioDevice::Open()) GTEST_SKIP() << "no audio device, not even the dummy one";
  std::vector<engine::AudioSource*> sources;
  for (int i = 0; i < 40; ++i) {  // more than the mixer starts with
    sources.push_back(&NewSource(true));
    sources.back()->Play();
  }
  EXPECT_EQ(engine::AudioDevice::ChannelsInUse(), 40);
  for (auto* s : sources) s->Stop();
  EXPECT_EQ(engine::AudioDevice::ChannelsInUse(), 0);
}

TEST_F(AudioSourceTest, ClipLengthComesFromTheDecodedData) {
  struct Case {
    const char* path;
    WavSpec spec;
    int frequency;
    int channels;
  };
  const Case cases[] = {
      {"Sounds/mono8", {.seconds = 0.3f, .frequency = 11025, .channels = 1, .bits = 8}, 11025, 1},
      {"Sounds/stereo16", {.seconds = 0.25f, .frequency = 22050, .channels = 2, .bits = 16, .toneHz = 440}, 22050, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    host.WriteAsset(std::string(c.path) + ".wav", MakeWav(c.spec));
    auto clip = Clip(c.path);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), c.spec.seconds, 1e-4);
    EXPECT_EQ(clip->frequency(), c.frequency);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->name(), std::filesystem::path(c.path).filename().string());
  }

  // An Ogg Vorbis file of exactly half a second at 22050 Hz.
  std::filesystem::copy_file(std::filesystem::path(ZARN_SOURCE_DIR) / "tests/engine/audio/data/tone.ogg",
                             host.assetRoot() / "tone.ogg");
  auto ogg = Clip("tone");
  ASSERT_TRUE(ogg);
  EXPECT_FLOAT_EQ(ogg->length(), 0.5f);
  EXPECT_EQ(ogg->frequency(), 22050);
  EXPECT_EQ(engine::AudioDevice::IsOpen(), ogg->chunk() != nullptr);
}

// Regression: the mixer kept the whole conversion buffer of a clip (four
// times the samples for a 22 kHz mono file played at 44 kHz stereo), so the
// game's music took 11 MB instead of under 3.
TEST_F(AudioSourceTest, DecodedClipKeepsOnlyTheBufferItsSamplesNeed) {
  if (!engine::AudioDevice::Open()) GTEST_SKIP() << "no audio device, not even the dummy one";
  host.WriteAsset("Sounds/music.wav", MakeWav({.seconds = 2.0f, .frequency = 22050, .channels = 1, .toneHz = 220}));
  auto clip = Clip("Sounds/music");
  ASSERT_TRUE(clip);
  ASSERT_TRUE(clip->chunk());
  const Mix_Chunk& chunk = *clip->chunk();
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
  // Every second of the file at the device's rate, channels and sample size.
  const auto expected = static_cast<std::size_t>(2 * frequency * channels * (SDL_AUDIO_BITSIZE(format) / 8));
  EXPECT_NEAR(static_cast<double>(chunk.alen), static_cast<double>(expected), 0.01 * static_cast<double>(expected));
  EXPECT_LT(malloc_usable_size(chunk.abuf), chunk.alen + 4096);
}

TEST_F(AudioSourceTest, BadAudioFilesAreReportedWithTheirFile) {
  struct Case {
    const char* file;
    std::string content;
    const char* problem;
  };
  std::string truncatedOgg = "OggS";
  truncatedOgg.append(30, '\0');
  truncatedOgg[26] = 10;  // ten segment sizes announced, fewer present
  const Case cases[] = {
      {"Sounds/junk.wav", "not a riff file", "not a readable WAV file"},
      {"Sounds/junk.ogg", "RIFF0000WAVE", "not an Ogg file"},
      {"Sounds/cut.ogg", truncatedOgg, "truncated Ogg page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    host.WriteAsset(c.file, c.content);
    std::string path = std::filesystem::path(c.file).replace_extension().string();
    EXPECT_FALSE(Clip(path.c_str()));
    EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, c.file));
    EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, c.problem));
  }
  EXPECT_FALSE(Clip("Sounds/missing"));
}

TEST_F(AudioSourceTest, SceneFieldsAreRead) {
  auto objects = host.LoadObjects(R"({"objects": [{"name": "speaker", "components": [
      {"type": "AudioSource", "clip": "Sounds/one", "loop": true, "volume": 0.4, "playOnAwake": true}]}]})");
  ASSERT_EQ(objects.size(), 1u);
  auto* s = objects[0]->GetComponent<engine::AudioSource>();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->loop());
  EXPECT_FLOAT_EQ(s->volume(), 0.4f);
  ASSERT_TRUE(s->clip());
  EXPECT_EQ(s->clip()->name(), "one");
  EXPECT_TRUE(s->isPlaying());
}

}  // namespace
