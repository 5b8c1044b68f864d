/*
 * Plays the game's sounds from a bank that the scene's manager publishes in `sounds`, and keeps
 * the mute state, the saved preference and the status pictures in step. OnCreate picks the music
 * source, applies the saved mute and then publishes the bank; the first frame starts the music if
 * the process has not done so yet. The button, the mute key and creation share one method for
 * changing the mute, so sources, save and pictures change together.
 */
#include "presentation/SoundManager.h"

#include "persist/SaveSystem.h"
#include "platform/audio/SoundSource.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/ui/UiImage.h"

namespace bv {

Ref<SceneObject> SoundManager::sounds;
// Static because the music object can outlive the bank that started it; a flag in the bank would
// be lost with the scene and the music started again.
bool SoundManager::isBackgoundMusicPlaying = false;

static StaticReset resetSoundManager([] {
  SoundManager::sounds = nullptr;
  SoundManager::isBackgoundMusicPlaying = false;
});

void PlaySound(const Ref<SoundSource>& source) {
  if (SoundSource* s = source.get()) s->Play();
}

SoundManager* SoundManager::Bank() {
  return ComponentOf<SoundManager>(sounds);
}

// The caller names a field, not a source, and the bank is looked up at the moment of the call. No
// caller has to hold a bank across a scene change, and a scene without one stays silent.
void SoundManager::Play(Ref<SoundSource> SoundManager::*sound) {
  if (SoundManager* bank = Bank()) PlaySound(bank->*sound);
}

SoundManager::SoundManager() : Behaviour(kFrame) {
  // The registered names are plain strings, so renaming a method does not rename its operation.
  Operation("MuteSoundsButtonPressed", [this] { MuteSoundsButtonPressed(); });
  Operation("PlayStartGameSound", [this] { PlayStartGameSound(); });
  Operation("PlayClickSound", [this] { PlayClickSound(); });
  Operation("PlayBuySound", [this] { PlayBuySound(); });
  Operation("PlayLevelWonSound", [this] { PlayLevelWonSound(); });
  Operation("PlayLevelUpSound", [this] { PlayLevelUpSound(); });
  Operation("PlayReadySetGoSound", [this] { PlayReadySetGoSound(); });
  Operation("PlayJumpSound", [this] { PlayJumpSound(); });
  Operation("PlayCheeseCatchSound", [this] { PlayCheeseCatchSound(); });
  Operation("PlayDeathSound", [this] { PlayDeathSound(); });
  Operation("PlayObstacleDestroyedSound", [this] { PlayObstacleDestroyedSound(); });
  Operation("PlayWrenchActiveSound", [this] { PlayWrenchActiveSound(); });
  Operation("PlayCheeseJetActiveSound", [this] { PlayCheeseJetActiveSound(); });
  Operation("PlayShieldActiveSound", [this] { PlayShieldActiveSound(); });
  Operation("PlayRevivedSound", [this] { PlayRevivedSound(); });
  Operation("PlayBreakableSound", [this] { PlayBreakableSound(); });
  Operation("PlayPowerupAboutToEndSound", [this] { PlayPowerupAboutToEndSound(); });
  Operation("PlayKeyUsedSound", [this] { PlayKeyUsedSound(); });
}

void SoundManager::OnCreate() {
  // Right after a scene reload the music object that survived and the new scene's copy (which
  // removes itself) are both tagged; the survivor is the one that is playing.
  SceneObject* music = nullptr;
  for (SceneObject* candidate : world().FindAllWithTag("BGM")) {
    if (candidate->survivesSceneLoads()) {
      music = candidate;
      break;
    }
    // Remembers the first tagged object as a fallback for when none survives scene loads; a
    // survivor found later replaces it.
    if (!music) music = candidate;
  }
  backgroundMusic = music ? music->GetComponent<SoundSource>() : nullptr;

  saveData = SaveSystem::Load();
  // The music source must be chosen before this call, which mutes it along with the bank. The call
  // also writes the same preference back to the save.
  Change_Sounds_Mute_Status_To_(saveData.userSoundMutePrefrence);
  sounds = &object();
}

void SoundManager::OnFirstFrame() {
  // Once per process: a reloaded scene's bank finds the surviving music already playing.
  if (isBackgoundMusicPlaying || !backgroundMusic) return;
  // Set only when there is a music source, so a bank without one leaves the start to a later
  // scene.
  isBackgoundMusicPlaying = true;
  backgroundMusic->Play();
}

// The mute key works on every screen, where no mute button may be in reach.
void SoundManager::OnFrame() {
  // This toggles on each frame that reports the key, so a press has to be reported for one frame
  // only.
  if (world().keys().mute) MuteSoundsButtonPressed();
}

void SoundManager::MuteSoundsButtonPressed() { Change_Sounds_Mute_Status_To_(!currentSoundsMuteStatus); }

void SoundManager::Change_Sounds_Mute_Status_To_(bool status) {
  // Only sources on active objects: one under an inactive child keeps its flag.
  std::vector<SoundSource*> bank;
  object().GetComponentsInChildren(bank);
  for (SoundSource* source : bank) source->SetMute(status);
  // The music may sit on an object outside this one's children, where the loop above does not
  // reach it.
  if (SoundSource* music = backgroundMusic.get()) music->SetMute(status);
  currentSoundsMuteStatus = status;

  // Loaded afresh so that the save below changes the mute preference alone and keeps whatever else
  // was saved since the last load.
  saveData = SaveSystem::Load();
  saveData.userSoundMutePrefrence = status;
  SaveSystem::Save(saveData);

  const std::string& sprite = status ? soundOffsprite : soundOnsprite;
  if (UiImage* image = gameplaySoundStatusImage.get()) image->sprite = sprite;
  if (UiImage* image = menuSoundStatusImage.get()) image->sprite = sprite;
}

void SoundManager::PlayStartGameSound() {
  // Kept for buttons that bind it; the game starts without a sound.
}
void SoundManager::PlayClickSound() { PlaySound(clickSound); }
void SoundManager::PlayBuySound() { PlaySound(buySound); }
void SoundManager::PlayLevelWonSound() { PlaySound(levelWonSound); }

void SoundManager::PlayLevelUpSound() {
  if (levelUpSounds.empty()) return;
  // The upper bound is exclusive: three sounds give an index of 0, 1 or 2. The check above keeps
  // an empty list from being indexed.
  PlaySound(levelUpSounds[static_cast<size_t>(Random::Range(0, static_cast<int>(levelUpSounds.size())))]);
}

void SoundManager::PlayReadySetGoSound() { PlaySound(readySetGoSound); }
void SoundManager::PlayJumpSound() { PlaySound(jumpSound); }
void SoundManager::PlayCheeseCatchSound() { PlaySound(cheeseCatchSound); }
void SoundManager::PlayDeathSound() { PlaySound(deathSound); }
void SoundManager::PlayObstacleDestroyedSound() { PlaySound(obstacleDestroyedSound); }
void SoundManager::PlayWrenchActiveSound() { PlaySound(wrenchActiveSound); }
void SoundManager::PlayCheeseJetActiveSound() { PlaySound(cheeseJetActiveSound); }
void SoundManager::PlayShieldActiveSound() { PlaySound(shieldActiveSound); }
void SoundManager::PlayRevivedSound() { PlaySound(revivedSound); }
void SoundManager::PlayBreakableSound() { PlaySound(breakableSound); }
void SoundManager::PlayPowerupAboutToEndSound() { PlaySound(powerupAboutToEndSound); }
void SoundManager::PlayKeyUsedSound() { PlaySound(keyUsedSound); }

}  // namespace bv
