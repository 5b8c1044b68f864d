/*
 * Checks the sound bank: which source each operation plays, how muting spreads to sources, icons
 * and the save record, and how the music survives a reload. BuildSoundScene makes a bank whose
 * sources sit on children named after the fields, and a recorder registered with the world notes
 * each sound by object name and mute flag. Tests load the scene, run frames to let the music
 * start, call operations by name and compare the recorded list. The bank belongs to its scene, but
 * the music object and the flag saying that it has started outlive it.
 */
#include "presentation/SoundManager.h"

#include "persist/SaveSystem.h"
#include "platform/audio/SoundSource.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldObserver.h"
#include "platform/storage/DataDir.h"
#include "platform/ui/UiImage.h"
#include "presentation/DontDestroyOnLoadScript.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bv {
namespace {

// Keeps the plays in order together with the mute flag reported for each, so a muted start can be
// told from silence.
class SoundRecorder : public WorldObserver {
 public:
  void OnSoundPlayed(const SceneObject& object, bool muted) override { played.emplace_back(object.name(), muted); }
  std::vector<std::pair<std::string, bool>> played;
};

// Every bank field gets a source on a child named after the field, so a miswired operation shows.
const std::vector<std::pair<const char*, Ref<SoundSource> SoundManager::*>> kBankFields = {
    {"StartGameSound", &SoundManager::StartGameSound},
    {"clickSound", &SoundManager::clickSound},
    {"buySound", &SoundManager::buySound},
    {"levelWonSound", &SoundManager::levelWonSound},
    {"readySetGoSound", &SoundManager::readySetGoSound},
    {"jumpSound", &SoundManager::jumpSound},
    {"cheeseCatchSound", &SoundManager::cheeseCatchSound},
    {"deathSound", &SoundManager::deathSound},
    {"obstacleDestroyedSound", &SoundManager::obstacleDestroyedSound},
    {"wrenchActiveSound", &SoundManager::wrenchActiveSound},
    {"cheeseJetActiveSound", &SoundManager::cheeseJetActiveSound},
    {"shieldActiveSound", &SoundManager::shieldActiveSound},
    {"revivedSound", &SoundManager::revivedSound},
    {"breakableSound", &SoundManager::breakableSound},
    {"powerupAboutToEndSound", &SoundManager::powerupAboutToEndSound},
    {"keyUsedSound", &SoundManager::keyUsedSound},
};

void BuildSoundScene(World& w) {
  SceneObject& music = w.CreateObject("Music");
  music.SetTag("BGM");
  music.AddComponent<SoundSource>("theme", true);
  music.AddComponent<DontDestroyOnLoadScript>();

  UiImage& gameplayIcon = w.CreateObject("GameplaySoundIcon").AddComponent<UiImage>();
  UiImage& menuIcon = w.CreateObject("MenuSoundIcon").AddComponent<UiImage>();

  SceneObject& bankObject = w.CreateObject("SoundManager");
  SoundManager& bank = bankObject.AddComponent<SoundManager>();
  // The member pointers let one loop fill the fields, and the tests walk the same table, so a new
  // sound needs just one new row here.
  for (auto& [name, field] : kBankFields)
    bank.*field = w.CreateObject(name, &bankObject).AddComponent<SoundSource>(name);
  for (const char* name : {"levelUp0", "levelUp1", "levelUp2"})
    bank.levelUpSounds.push_back(w.CreateObject(name, &bankObject).AddComponent<SoundSource>(name));
  // A source under an inactive child: muting leaves it as it is.
  SceneObject& spare = w.CreateObject("spare", &bankObject);
  spare.AddComponent<SoundSource>("spare");
  spare.SetActive(false);
  bank.gameplaySoundStatusImage = gameplayIcon;
  bank.menuSoundStatusImage = menuIcon;
}

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bank pointer and the music-started flag are static; without a reset the music of an
    // earlier test would keep this one's from starting.
    StaticReset::RunAll();
    std::string dir = ::testing::TempDir() + "brimvale-sound-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The folder is named after the test and emptied first, so a save from an earlier run cannot
    // pass for a first launch.
    std::filesystem::remove_all(dir);
    storage::SetPersistentDataPath(dir);
    world.AddObserver(&recorder);
    world.SetSceneRecipe(BuildSoundScene);
  }
  // The recorder is declared after the world and so destroyed before it; it has to be unregistered
  // while both exist.
  void TearDown() override { world.RemoveObserver(&recorder); }

  SoundSource& Source(const std::string& name) {
    // The inactive spare must be found too, hence the true. The name must exist in the scene,
    // because the result is used unchecked.
    return *world.FindByName(name, true)->GetComponent<SoundSource>();
  }
  // Mute flags of every bank source and the music, with the inactive spare kept apart.
  void ExpectAllMuted(bool muted) {
    for (auto& [name, field] : kBankFields) EXPECT_EQ(Source(name).mute(), muted) << name;
    for (const char* name : {"levelUp0", "levelUp1", "levelUp2"}) EXPECT_EQ(Source(name).mute(), muted) << name;
    EXPECT_EQ(Source("Music").mute(), muted) << "music";
    EXPECT_FALSE(Source("spare").mute()) << "a source on an inactive object keeps its flag";
  }
  void ExpectIcons(const std::string& sprite) {
    EXPECT_EQ(world.FindByName("GameplaySoundIcon")->GetComponent<UiImage>()->sprite, sprite);
    EXPECT_EQ(world.FindByName("MenuSoundIcon")->GetComponent<UiImage>()->sprite, sprite);
  }
  int MusicPlays() {
    int n = 0;
    for (auto& [name, muted] : recorder.played) n += name == "Music";
    return n;
  }
  // Goes through the operation table by name, so the test covers the registered name as well as
  // the method behind it.
  void Press(const std::string& operation) { (*SoundManager::Bank()->FindOperation(operation))(); }

  World world;
  // The fixed seed makes the random jingle picks the same on every run.
  HeadlessDriver driver{world, {.frameSeconds = 1.f / 60.f, .seed = 7}};
  SoundRecorder recorder;
};

TEST_F(SoundManagerTest, FirstLaunchIsUnmutedSavesThatAndStartsTheMusic) {
  EXPECT_EQ(SoundManager::Bank(), nullptr);
  world.LoadSceneNow();

  ASSERT_NE(SoundManager::Bank(), nullptr);
  EXPECT_EQ(SoundManager::sounds.get(), world.FindByName("SoundManager"));
  EXPECT_FALSE(SoundManager::Bank()->currentSoundsMuteStatus);
  ExpectAllMuted(false);
  ExpectIcons("SoundOn");
  EXPECT_FALSE(SaveSystem::Load().userSoundMutePrefrence);
  EXPECT_TRUE(recorder.played.empty()) << "the music waits for the first frame";

  // Three frames but one entry: the music is started once, not on each frame.
  driver.Advance(3);
  EXPECT_EQ(recorder.played, (std::vector<std::pair<std::string, bool>>{{"Music", false}}));
  EXPECT_TRUE(SoundManager::isBackgoundMusicPlaying);
}

TEST_F(SoundManagerTest, TheMuteButtonTogglesEverySoundTheIconsAndTheSavedPreference) {
  world.LoadSceneNow();
  driver.Advance();

  Press("MuteSoundsButtonPressed");
  ExpectAllMuted(true);
  ExpectIcons("SoundOff");
  EXPECT_TRUE(SoundManager::Bank()->currentSoundsMuteStatus);
  EXPECT_TRUE(SaveSystem::Load().userSoundMutePrefrence);

  Press("MuteSoundsButtonPressed");
  ExpectAllMuted(false);
  ExpectIcons("SoundOn");
  EXPECT_FALSE(SaveSystem::Load().userSoundMutePrefrence);
}

TEST_F(SoundManagerTest, ASavedMuteAppliesFromCreationAndTheMusicStartsMuted) {
  SaveData saved = SaveSystem::Load();
  saved.userSoundMutePrefrence = true;
  // A second field with a value of its own would show if saving the preference wrote a fresh
  // record over the old one.
  saved.totalCheese = 250;
  SaveSystem::Save(saved);

  world.LoadSceneNow();
  ExpectAllMuted(true);
  ExpectIcons("SoundOff");
  driver.Advance();
  EXPECT_EQ(recorder.played, (std::vector<std::pair<std::string, bool>>{{"Music", true}}));

  SaveData after = SaveSystem::Load();
  EXPECT_TRUE(after.userSoundMutePrefrence);
  EXPECT_EQ(after.totalCheese, 250) << "saving the preference keeps the rest of the record";
}

TEST_F(SoundManagerTest, AReloadKeepsTheMusicGoingAndTheNewBankTakesTheSurvivor) {
  world.LoadSceneNow();
  driver.Advance();
  SceneObject* survivor = world.FindWithTag("BGM");
  // Held as a Ref so that it turns false when the bank is destroyed; a plain pointer could not
  // show that.
  Ref<SoundManager> firstBank = SoundManager::Bank();

  world.LoadScene();
  driver.Advance();  // the reload happens at the end of this frame
  // The bank must be asked for again after a reload, since the first one is gone.
  SoundManager* secondBank = SoundManager::Bank();
  ASSERT_NE(secondBank, nullptr);
  EXPECT_FALSE(firstBank) << "the old bank went with its scene";
  EXPECT_EQ(world.FindAllWithTag("BGM").size(), 2u) << "the new copy is still there until the frame ends";
  // Two objects carry the tag at this point. Had the new bank taken the new copy, it would be left
  // without music when that copy goes, and the mute button would miss the playing one.
  EXPECT_EQ(secondBank->backgroundMusic.get(), survivor->GetComponent<SoundSource>());

  driver.Advance(3);
  // The recorder was not cleared since the first load, so this counts the plays of both scenes.
  EXPECT_EQ(MusicPlays(), 1) << "the music is started once per process";
  EXPECT_EQ(world.FindAllWithTag("BGM"), std::vector<SceneObject*>{survivor});

  Press("MuteSoundsButtonPressed");
  EXPECT_TRUE(survivor->GetComponent<SoundSource>()->mute()) << "the playing music follows the mute button";
}

TEST_F(SoundManagerTest, EachOperationPlaysItsOwnSound) {
  world.LoadSceneNow();
  driver.Advance();
  recorder.played.clear();

  for (auto& [name, field] : kBankFields) {
    // Upper-cases the first letter of the field: clickSound gives PlayClickSound, and
    // StartGameSound gives PlayStartGameSound.
    std::string operation = std::string("Play") + static_cast<char>(std::toupper(name[0])) + (name + 1);
    const auto* fn = SoundManager::Bank()->FindOperation(operation);
    ASSERT_NE(fn, nullptr) << operation;
    (*fn)();
    std::vector<std::pair<std::string, bool>> expected;
    if (operation != "PlayStartGameSound") expected.emplace_back(name, false);  // the start sound is silent
    // Compares the whole list, so a second sound played by the same operation fails as well as a
    // wrong one.
    EXPECT_EQ(recorder.played, expected) << operation;
    recorder.played.clear();
  }

  PlaySound(nullptr);  // an unassigned field plays nothing
  EXPECT_TRUE(recorder.played.empty());
}

TEST_F(SoundManagerTest, TheLevelUpJingleIsPickedEvenlyFromTheList) {
  world.LoadSceneNow();
  driver.Advance();
  // Drops the start of the music, which would otherwise be counted as a fourth name.
  recorder.played.clear();

  constexpr int kDraws = 900;
  for (int i = 0; i < kDraws; ++i) SoundManager::Bank()->PlayLevelUpSound();
  std::map<std::string, int> counts;
  for (auto& [name, muted] : recorder.played) ++counts[name];
  ASSERT_EQ(counts.size(), 3u) << "only the three jingles, and each of them";
  for (auto& [name, n] : counts) {
    EXPECT_TRUE(name.rfind("levelUp", 0) == 0) << name;
    // The expected count is 900 / 3 = 300 and the bounds are 210 and 390. The standard deviation
    // of an even pick is about 14, so only a clearly uneven choice falls outside.
    EXPECT_GT(n, kDraws / 3 - 90) << name;
    EXPECT_LT(n, kDraws / 3 + 90) << name;
  }

  recorder.played.clear();
  // An empty list must be handled before a pick is made, as there is no index to draw.
  SoundManager::Bank()->levelUpSounds.clear();
  SoundManager::Bank()->PlayLevelUpSound();
  EXPECT_TRUE(recorder.played.empty());
}

}  // namespace
}  // namespace bv
