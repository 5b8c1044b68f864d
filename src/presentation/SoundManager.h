#pragma once

#include "persist/SaveData.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

#include <string>
#include <vector>

namespace bv {

class SceneObject;
class SoundSource;
class UiImage;

// The sound bank: one SoundSource per game event, the background music started once per
// process, and the player's mute preference applied to every sound and saved.
class SoundManager : public Behaviour {
 public:
  SoundManager();

  // The current sound manager's object; every component plays the bank's sounds through it.
  static Ref<SceneObject> sounds;
  static bool isBackgoundMusicPlaying;
  // The bank of the current scene, or null.
  static SoundManager* Bank();
  // Plays one of the bank's sounds, if the scene has a bank: `SoundManager::Play(&SoundManager::jumpSound)`.
  static void Play(Ref<SoundSource> SoundManager::*sound);

  Ref<SoundSource> backgroundMusic;
  Ref<SoundSource> StartGameSound, clickSound, buySound, levelWonSound;
  std::vector<Ref<SoundSource>> levelUpSounds;
  Ref<SoundSource> readySetGoSound, jumpSound, cheeseCatchSound, deathSound, obstacleDestroyedSound;
  Ref<SoundSource> wrenchActiveSound, cheeseJetActiveSound, shieldActiveSound, revivedSound, breakableSound;
  Ref<SoundSource> powerupAboutToEndSound, keyUsedSound;
  SaveData saveData;
  bool currentSoundsMuteStatus = false;
  Ref<UiImage> gameplaySoundStatusImage, menuSoundStatusImage;
  std::string soundOnsprite = "SoundOn", soundOffsprite = "SoundOff";

  void MuteSoundsButtonPressed();
  void PlayStartGameSound();
  void PlayClickSound();
  void PlayBuySound();
  void PlayLevelWonSound();
  void PlayLevelUpSound();
  void PlayReadySetGoSound();
  void PlayJumpSound();
  void PlayCheeseCatchSound();
  void PlayDeathSound();
  void PlayObstacleDestroyedSound();
  void PlayWrenchActiveSound();
  void PlayCheeseJetActiveSound();
  void PlayShieldActiveSound();
  void PlayRevivedSound();
  void PlayBreakableSound();
  void PlayPowerupAboutToEndSound();
  void PlayKeyUsedSound();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Change_Sounds_Mute_Status_To_(bool status);
};

// Plays `source` if it is still there; the bank's fields may be unassigned in small test scenes.
void PlaySound(const Ref<SoundSource>& source);

}  // namespace bv
