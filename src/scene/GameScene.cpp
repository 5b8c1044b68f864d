#include "scene/GameScene.h"

#include "ads/ADS.h"
#include "ads/AdSdkInitializer.h"
#include "ads/CMPManager.h"
#include "ads/ConsentStatusText.h"
#include "ads/Interstitial.h"
#include "attribution/AttributionEventDetector.h"
#include "ads/Rewarded.h"
#include "game/GameManager.h"
#include "persist/NetworkCheck.h"
#include "persist/NewJSONReader.h"
#include "platform/ui/UiButton.h"
#include "platform/audio/SoundSource.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Body2D.h"
#include "platform/physics/Collider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiImage.h"
#include "level/CheeseSpawner.h"
#include "level/FallingCheeseSpawner.h"
#include "level/LevelSpawner.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "player/CameraFollow.h"
#include "player/PlayerEngine.h"
#include "progress/PowerupManager.h"
#include "scene/CourseContent.h"
#include "presentation/CheeseJetShakingScript.h"
#include "presentation/DontDestroyOnLoadScript.h"
#include "presentation/KeyOnscreenDisaplyScript.h"
#include "presentation/PreventScreenCapture.h"
#include "presentation/RGBTextEffect.h"
#include "presentation/SmartUIAnimation.h"
#include "presentation/SoundManager.h"
#include "progress/PointSystem.h"
#include "progress/SkinManager.h"
#include "progress/TextManager.h"
#include "scene/UiBuilders.h"

#include <string>
#include <tuple>

namespace bv {
namespace {

using ui::Button;
using ui::Image;
using ui::Label;


constexpr Color kCream{1.f, 0.96f, 0.86f, 1.f};
constexpr Color kDim{0.12f, 0.07f, 0.03f, 0.9f};
constexpr Vec2 kWide{640, 150};
constexpr Vec2 kSmall{150, 150};

// The sound bank: one child per sound, named after the bank's field, so a trace names the field.
SoundManager& BuildSoundBank(World& w) {
  SceneObject& bank = w.CreateObject("SoundManager");
  SoundManager& sm = bank.AddComponent<SoundManager>();
  auto source = [&](const char* field, const std::string& clip) {
    SceneObject& o = w.CreateObject(field, &bank);
    return Ref<SoundSource>(o.AddComponent<SoundSource>(clip));
  };
  sm.StartGameSound = source("StartGameSound", "start");
  sm.clickSound = source("clickSound", "click");
  sm.buySound = source("buySound", "buy");
  sm.levelWonSound = source("levelWonSound", "levelWon");
  for (int i = 0; i < 3; ++i) sm.levelUpSounds.push_back(source("levelUpSounds", "levelUp" + std::to_string(i)));
  sm.readySetGoSound = source("readySetGoSound", "readySetGo");
  sm.jumpSound = source("jumpSound", "jump");
  sm.cheeseCatchSound = source("cheeseCatchSound", "cheeseCatch");
  sm.deathSound = source("deathSound", "death");
  sm.obstacleDestroyedSound = source("obstacleDestroyedSound", "obstacleDestroyed");
  sm.wrenchActiveSound = source("wrenchActiveSound", "wrenchActive");
  sm.cheeseJetActiveSound = source("cheeseJetActiveSound", "cheeseJetActive");
  sm.shieldActiveSound = source("shieldActiveSound", "shieldActive");
  sm.revivedSound = source("revivedSound", "revived");
  sm.breakableSound = source("breakableSound", "breakable");
  sm.powerupAboutToEndSound = source("powerupAboutToEndSound", "powerupAboutToEnd");
  sm.keyUsedSound = source("keyUsedSound", "keyUsed");
  return sm;
}

// A settings screen's sound button, with the image that shows whether sound is on.
Ref<UiImage> SoundButton(World& w, SceneObject& screen, const std::string& button, const std::string& image, float y,
                         Ref<SoundManager> sm) {
  SceneObject& b = Button(w, screen, button, {540, y}, kWide, "SOUND", "SoundManager.MuteSoundsButtonPressed()",
                          [sm] { if (sm) sm->MuteSoundsButtonPressed(); });
  return Image(w, b, image, {800, y}, {100, 100}, "SoundOn").GetComponent<UiImage>();
}

// The camera, the chef with its visuals and walls, the power-up manager and the course builders.
void BuildWorld(World& w, SceneObject& gmObject, PointSystem& points, GameManager& gm, const Ref<SkinManager>& skins) {
  SceneObject& camera = w.CreateObject("Main Camera");
  camera.SetPosition({0, 2.5f, -10});
  camera.AddComponent<Camera>();
  auto& follow = camera.AddComponent<CameraFollow>();
  follow.gameManager = gmObject;

  // The cheese rain falls from just above the view, so it rides with the camera.
  SceneObject& rain = w.CreateObject("FallingCheeseSpawner", &camera);
  rain.SetLocalPosition({0, 6, 10});

  SceneObject& environment = w.CreateObject("gameEnvironment");
  SceneObject& chef = w.CreateObject("player", &environment);
  chef.SetTag("Player");
  chef.SetPosition({0, 1, 0});
  chef.SetLocalScale({0.6f, 0.6f, 0});
  BodyDef chefBody;
  chefBody.mass = 1;
  chefBody.gravityScale = 0;  // held still until the countdown ends
  chefBody.constraints.freezeRotation = true;
  chef.AddComponent<Body2D>(chefBody);
  ColliderDef chefShape;
  chefShape.shape = ColliderShape::Circle;
  chefShape.radius = 0.5f;
  chef.AddComponent<Collider>(chefShape);
  SceneObject& look = w.CreateObject("playerPivoted", &chef);
  look.SetLocalPosition({0, 0, 0});
  look.AddComponent<SpriteRenderer>("Chef", Vec2{1.4f, 1.6f}, Color{}, 5);
  Animator& anim = look.AddComponent<Animator>();
  auto equip = [&](const char* name, const char* sprite, Vec2 size) {
    SceneObject& e = w.CreateObject(name, &chef);
    e.SetLocalPosition({0, 0, 0});
    e.AddComponent<SpriteRenderer>(sprite, size, Color{}, 6);
    e.SetActive(false);
    return Ref<SceneObject>(e);
  };
  PlayerEngine& engine = chef.AddComponent<PlayerEngine>();
  engine.gameManager = gmObject;
  engine.playerAnim = anim;
  engine.playerPivoted = look;
  engine.skins = {"Chef", "Chef", "Chef", "Chef", "Chef"};  // the look comes from the "Skin" parameter
  engine.skinManager = skins ? Ref<SceneObject>(&skins->object()) : Ref<SceneObject>();
  engine.cam = camera;
  engine.cheeseJetEquip = equip("cheeseJetEquip", "EquipCheeseJet", {1.6f, 2.0f});
  engine.shieldEquip = equip("shieldEquip", "EquipShield", {2.0f, 2.2f});
  engine.wrenchEquip = equip("wrenchEquip", "EquipWrench", {0.9f, 0.9f});
  environment.SetActive(false);
  gm.gameEnvironment = environment;
  gm.player = chef;
  points.player = chef;
  follow.player = chef;

  // Walls just outside the view keep the chef on screen; they ride at the chef's height.
  SceneObject& blockers = w.CreateObject("blockers");
  for (float x : {-3.1f, 3.1f}) {
    SceneObject& wall = w.CreateObject("blocker", &blockers);
    wall.SetPosition({x, 0, 0});
    ColliderDef def;
    def.size = {0.6f, 12};
    wall.AddComponent<Collider>(def);
  }
  engine.blockers = blockers;

  CourseTemplates course = MakeCourseTemplates();
  engine.safePlatform = course.safePlatform;

  SceneObject& powerupObject = w.CreateObject("PowerupManager");
  PowerupManager& powerups = powerupObject.AddComponent<PowerupManager>();
  powerups.powerups = course.powerups;
  powerups.gameManager = gmObject;
  powerups.player = chef;
  engine.powerupManager = powerupObject;
  engine.powerupGeneration = powerupObject;

  SceneObject& levelObject = w.CreateObject("LevelSpawner");
  LevelSpawner& level = levelObject.AddComponent<LevelSpawner>();
  level.cleans = course.cleans;
  level.easyObsticle = course.easyObsticle;
  level.hardObstacle = course.hardObstacle;
  level.cleanMove = course.cleanMove;
  level.easyMoveObstacle = course.easyMoveObstacle;
  level.hardMoveOnstacle = course.hardMoveOnstacle;
  level.breakables = course.breakables;
  level.WinPlatform = course.WinPlatform;
  level.gameManager = gmObject;
  level.powerupManager = powerupObject;
  powerups.levelSpawner = levelObject;

  SceneObject& cheeseObject = w.CreateObject("CheeseSpawner");
  CheeseSpawner& cheese = cheeseObject.AddComponent<CheeseSpawner>();
  cheese.cheese = course.cheese;
  cheese.gameManager = gmObject;

  rain.AddComponent<FallingCheeseSpawner>().fallingCheese = course.fallingCheese;
}

}  // namespace

void BuildGameScene(World& w) {
  w.CreateObject("EventSystem").AddComponent<UiEventSystem>();

  // The music survives scene loads; the copy each reload brings removes itself.
  SceneObject& music = w.CreateObject("backgroundMusic");
  music.SetTag("BGM");
  music.AddComponent<SoundSource>("music", true, 0.6f);
  music.AddComponent<DontDestroyOnLoadScript>();

  SoundManager& sounds = BuildSoundBank(w);

  SceneObject& gmObject = w.CreateObject("GameManager");
  GameManager& gm = gmObject.AddComponent<GameManager>();
  PointSystem& points = gmObject.AddComponent<PointSystem>();
  gmObject.SetActive(false);
  Ref<GameManager> g(gm);
  auto call = [g](void (GameManager::*op)()) { return [g, op] { if (g) (g.get()->*op)(); }; };
  auto callWith = [g](void (GameManager::*op)(bool), bool status) {
    return [g, op, status] { if (g) (g.get()->*op)(status); };
  };
  Ref<SoundManager> sm(sounds);

  // The advertising chain: the reader applies the ads document and starts the consent flow,
  // whose answer starts the ad SDK on the ads object.
  SceneObject& adsObject = w.CreateObject("ads");
  adsObject.AddComponent<AdSdkInitializer>();
  adsObject.AddComponent<ADS>();
  adsObject.AddComponent<Interstitial>();
  Rewarded& rewarded = adsObject.AddComponent<Rewarded>();
  rewarded.gameManager = gmObject;
  gm.ads = adsObject;
  Ref<Rewarded> rw(rewarded);
  auto watch = [rw, g](void (Rewarded::*op)()) {
    return [rw, g, op] {
      if (g) g->HideAllButtonsDuringAd();
      if (rw) (rw.get()->*op)();
    };
  };
  auto watchBinding = [](const std::string& op) { return "Rewarded." + op + "(), GameManager.HideAllButtonsDuringAd()"; };

  CMPManager& consent = w.CreateObject("CMPManager").AddComponent<CMPManager>();
  consent.adSdkInitialize = adsObject;
  Ref<CMPManager> cm(consent);
  SceneObject& reader = w.CreateObject("NewJSONReader");
  reader.AddComponent<NewJSONReader>();

  SceneObject& network = w.CreateObject("NetworkCheck");
  NetworkCheck& check = network.AddComponent<NetworkCheck>();
  check.gameManager = gmObject;
  check.WebReader = reader;

  w.CreateObject("PreventScreenCapture").AddComponent<PreventScreenCapture>();
  SceneObject& attribution = w.CreateObject("AttributionEventDetector");
  attribution.AddComponent<AttributionEventDetector>();
  points.attributionEventSender = attribution;

  SkinManager& skins = w.CreateObject("SkinManager").AddComponent<SkinManager>();
  TextManager& texts = w.CreateObject("TextManager").AddComponent<TextManager>();
  Ref<SkinManager> sk(skins);

  // ---- the level world
  BuildWorld(w, gmObject, points, gm, sk);

  // ---- screens, bottom to top
  SceneObject& noInternet = ui::Screen(w, "noInternetConnectionScreen", false, true, {0.98f, 0.9f, 0.7f, 1});
  Label(w, noInternet, "noInternetLabel", {540, 1000}, "Waiting for the kitchen to open...", 56);
  gm.noInternetConnectionScreen = noInternet;

  SceneObject& background = ui::Screen(w, "backgroundCanvas", false, false);
  background.AddComponent<UiImage>("KitchenBackground");
  gm.backgroundCanvas = background;

  // Main menu
  SceneObject& menu = ui::Screen(w, "mainMenuScreen", true, false, {0.99f, 0.87f, 0.6f, 1});
  SceneObject& title = Label(w, menu, "titleLabel", {540, 1500}, "BRIMVALE", 140);
  title.AddComponent<RGBTextEffect>();
  SceneObject& start = Button(w, menu, "startButton", {540, 900}, {700, 200}, "PLAY",
                              "GameManager.StartGameButtonPressed()", call(&GameManager::StartGameButtonPressed));
  start.AddComponent<SmartUIAnimation>().selectedAnimation = SmartUIAnimation::Options::ShrinkAndExpand;
  start.GetComponent<SmartUIAnimation>()->minimumScale = 0.9f;
  Button(w, menu, "shopButton", {540, 650}, kWide, "SHOP", "GameManager.ShowHideShop(true)",
         callWith(&GameManager::ShowHideShop, true));
  SceneObject& settingsButton = Button(w, menu, "menuSettingsButton", {960, 1800}, kSmall, "",
                                       "GameManager.ShowHideMenuSettingsScreen(true)",
                                       callWith(&GameManager::ShowHideMenuSettingsScreen, true));
  Image(w, settingsButton, "menuSettingsIcon", {960, 1800}, {90, 90}, "SettingsIcon");
  gm.mainMenuScreen = menu;

  // Menu settings and manual
  SceneObject& menuSettings = ui::Screen(w, "menuSettingsScreen", true, false, kDim);
  Label(w, menuSettings, "menuSettingsTitle", {540, 1280}, "SETTINGS", 96);
  sounds.menuSoundStatusImage = SoundButton(w, menuSettings, "menuMuteButton", "menuSoundStatusImage", 1080, sm);
  Button(w, menuSettings, "menuManualButton", {540, 900}, kWide, "HOW TO PLAY",
         "GameManager.ShowHideMenuManualScreen(true)", callWith(&GameManager::ShowHideMenuManualScreen, true));
  Button(w, menuSettings, "privacyButton", {540, 720}, kWide, "PRIVACY", "CMPManager.ForceDisplayUI()",
         [cm] { if (cm) cm->ForceDisplayUI(); });
  Button(w, menuSettings, "menuSettingsCloseButton", {540, 540}, kWide, "BACK",
         "GameManager.ShowHideMenuSettingsScreen(false)", callWith(&GameManager::ShowHideMenuSettingsScreen, false));
  SceneObject& consentStatus = Label(w, menuSettings, "consentStatusText", {540, 380}, "", 40);
  consentStatus.AddComponent<ConsentStatusText>().label = consentStatus.GetComponent<TextLabel>();
  gm.menuSettingsScreen = menuSettings;

  const char* manualText =
      "Hold and slide your finger to steer the chef. The chef bounces by itself.\n\n"
      "Catch cheese, dodge the kitchen hazards and reach the golden platform at the top.\n\n"
      "CheeseJet flies you up, Shield knocks hazards away, Wrench stops moving platforms. "
      "A power-up costs a key, or watch an ad.";
  SceneObject& menuManual = ui::Screen(w, "menuManualScreen", false, false, kCream);
  Label(w, menuManual, "menuManualText", {540, 1100}, manualText, 48);
  Button(w, menuManual, "menuManualCloseButton", {540, 400}, kWide, "GOT IT",
         "GameManager.ShowHideMenuManualScreen(false)", callWith(&GameManager::ShowHideMenuManualScreen, false));
  gm.menuManualScreen = menuManual;

  // Shop: four skin slots of four states each, the balances, a key for cheese
  SceneObject& shop = ui::Screen(w, "shop", true, false, {0.95f, 0.8f, 0.55f, 1});
  Label(w, shop, "shopTitle", {540, 1750}, "SHOP", 110);
  SceneObject& coins = Label(w, shop, "shop_total_Coins", {300, 1600}, "", 64);
  SceneObject& keys = Label(w, shop, "shop_total_Keys", {800, 1600}, "", 64);
  texts.shop_total_Coins = coins.GetComponent<TextLabel>();
  texts.shop_total_Keys = keys.GetComponent<TextLabel>();
  const int prices[4] = {500, 1250, 2500, 5000};
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    Vec2 at{540, 1380.f - 230.f * static_cast<float>(i)};
    Image(w, shop, "skinPreview" + n, {220, at.y}, {160, 160}, "ChefSkin" + std::to_string(i + 1));
    SceneObject& buy = Button(w, shop, "skinBuyButtons" + n, {680, at.y}, {520, 170},
                              "BUY <sprite name=\"CheeseCurrency\"> " + std::to_string(prices[i]),
                              "SkinManager.PurchaseSkin(" + n + ")", [sk, i] { if (sk) sk->PurchaseSkin(i); });
    SceneObject& equipped = Button(w, shop, "skinEquippedButtons" + n, {680, at.y}, {520, 170}, "EQUIPPED",
                                   "SkinManager.UnequipSkin()", [sk] { if (sk) sk->UnequipSkin(); });
    SceneObject& owned = Button(w, shop, "skinAvailableButtons" + n, {680, at.y}, {520, 170}, "EQUIP",
                                "SkinManager.EquipSkin(" + n + ")", [sk, i] { if (sk) sk->EquipSkin(i); });
    SceneObject& locked = Image(w, shop, "skinLockedButtons" + n, {680, at.y}, {520, 170}, "Locked");
    for (SceneObject* state : {&buy, &equipped, &owned, &locked}) state->SetActive(false);
    skins.skinBuyButtons[i] = buy;
    skins.skinEquippedButtons[i] = equipped;
    skins.skinAvailableButtons[i] = owned;
    skins.skinLockedButtons[i] = locked;
  }
  Ref<PointSystem> ps(points);
  Button(w, shop, "buyKeyButton", {330, 420}, {500, 170}, "KEY <sprite name=\"CheeseCurrency\"> 250",
         "PointSystem.AddKeyWithCheese()", [ps] { if (ps) ps->AddKeyWithCheese(); });
  Button(w, shop, "keyInformationButton", {990, 420}, {120, 120}, "?", "GameManager.ShowHideKeyInformationScreen(true)",
         callWith(&GameManager::ShowHideKeyInformationScreen, true));
  SceneObject& buyCheese = Button(w, shop, "buyCheeseItem", {750, 420}, {320, 170}, "<sprite name=\"WatchAd\"> +200",
                                  watchBinding("BuyKeyButtonPressed"), watch(&Rewarded::BuyKeyButtonPressed));
  buyCheese.SetActive(false);
  rewarded.buyCheeseItem = buyCheese;
  Button(w, shop, "shopBackButton", {540, 200}, kWide, "BACK", "GameManager.ShowHideShop(false)",
         callWith(&GameManager::ShowHideShop, false));
  gm.shop = shop;

  SceneObject& keyInfo = ui::Screen(w, "keyInformationScreen", false, false, kCream);
  Label(w, keyInfo, "keyInformationText", {540, 1100},
        "A <sprite name=\"KeyTextSprite\"> key pays for one power-up you pick up during a run.", 52);
  Button(w, keyInfo, "keyInformationCloseButton", {540, 500}, kWide, "OK",
         "GameManager.ShowHideKeyInformationScreen(false)", callWith(&GameManager::ShowHideKeyInformationScreen, false));
  gm.keyInformationScreen = keyInfo;

  SceneObject& error = ui::Screen(w, "errorScreen", false, false, kCream);
  Label(w, error, "errorText", {540, 1100}, "Not enough <sprite name=\"CheeseCurrency\">", 64);
  Button(w, error, "errorCloseButton", {540, 500}, kWide, "OK", "GameManager.ShowHideErrorScreen(false)",
         callWith(&GameManager::ShowHideErrorScreen, false));
  gm.errorScreen = error;

  // The run's screen: counters, the countdown, the in-run settings button, the key pop-up
  SceneObject& play = ui::Screen(w, "gamePlayScreen", true, false);
  // The counters, each with what it counts: cheese and keys with their icons, the platforms still
  // to climb, the level.
  Image(w, play, "hudCheeseIcon", {90, 1820}, {92, 80}, "CheeseCurrency");
  points.gameDuringCheese = Label(w, play, "gameDuringCheese", {230, 1820}, "0", 64).GetComponent<TextLabel>();
  Image(w, play, "hudKeyIcon", {90, 1700}, {96, 60}, "KeyTextSprite");
  points.gameDuringKeys = Label(w, play, "gameDuringKeys", {230, 1700}, "0", 48).GetComponent<TextLabel>();
  points.gameDuringDistance = Label(w, play, "gameDuringDistance", {540, 1830}, "0", 64).GetComponent<TextLabel>();
  Label(w, play, "hudDistanceCaption", {540, 1765}, "TO THE TOP", 32);
  Label(w, play, "hudLevelCaption", {500, 1690}, "LEVEL", 40);
  points.gameDuringLevel = Label(w, play, "gameDuringLevel", {630, 1690}, "1", 48).GetComponent<TextLabel>();
  Button(w, play, "gamePlaySettingsButton", {960, 1800}, kSmall, "II",
         "GameManager.ShowHideGamePlaySettingsScreen(true)", callWith(&GameManager::ShowHideGamePlaySettingsScreen, true));
  for (auto [field, text] : {std::pair{"ready", "READY"}, {"set", "SET"}, {"go", "GO!"}}) {
    SceneObject& label = Label(w, play, field, {540, 1100}, text, 180);
    label.SetActive(false);
    (std::string(field) == "ready" ? gm.ready : std::string(field) == "set" ? gm.set : gm.go) = label;
  }
  SceneObject& keyPopup = Image(w, play, "keyOnScreenDisaply", {540, 1300}, {300, 300}, "KeyTextSprite");
  keyPopup.AddComponent<KeyOnscreenDisaplyScript>();
  keyPopup.SetActive(false);
  gm.player->GetComponent<PlayerEngine>()->keyOnScreenDisaply = keyPopup;
  gm.gamePlayScreen = play;

  // The level-complete screen lies under every screen that can still open during a run (the
  // offers, the in-run settings), so none of them can open beneath it out of the player's reach.
  SceneObject& won = ui::Screen(w, "gameWonScreen", false, false, kDim);
  SceneObject& wonTitle = Label(w, won, "gameWonTitle", {540, 1300}, "LEVEL COMPLETE", 100);
  wonTitle.AddComponent<SmartUIAnimation>().selectedAnimation = SmartUIAnimation::Options::AppearFromNothing;
  points.LevelCompleteLevelAmount = Label(w, won, "LevelCompleteLevelAmount", {540, 1000}, "", 200).GetComponent<TextLabel>();
  gm.gameWonScreen = won;

  SceneObject& playSettings = ui::Screen(w, "gamePlaySettingsScreen", true, false, kDim);
  Label(w, playSettings, "gamePlaySettingsTitle", {540, 1400}, "PAUSED", 96);
  sounds.gameplaySoundStatusImage =
      SoundButton(w, playSettings, "gameplayMuteButton", "gameplaySoundStatusImage", 1100, sm);
  Button(w, playSettings, "gameManualButton", {540, 900}, kWide, "HOW TO PLAY",
         "GameManager.ShowHideGameManualScreen(true)", callWith(&GameManager::ShowHideGameManualScreen, true));
  Button(w, playSettings, "exitGameButton", {540, 700}, kWide, "END RUN", "GameManager.ExitGame()",
         call(&GameManager::ExitGame));
  Button(w, playSettings, "gamePlaySettingsCloseButton", {540, 500}, kWide, "RESUME",
         "GameManager.ShowHideGamePlaySettingsScreen(false)",
         callWith(&GameManager::ShowHideGamePlaySettingsScreen, false));
  gm.gamePlaySettingsScreen = playSettings;

  SceneObject& playManual = ui::Screen(w, "gameManualScreen", false, false, kCream);
  Label(w, playManual, "gameManualText", {540, 1100}, manualText, 48);
  Button(w, playManual, "gameManualCloseButton", {540, 400}, kWide, "GOT IT",
         "GameManager.ShowHideGameManualScreen(false)", callWith(&GameManager::ShowHideGameManualScreen, false));
  gm.gameManualScreen = playManual;

  // Power-up offers: get it for an ad (once ads exist), or decline after 2.5 s
  struct Offer {
    const char* screen;
    const char* decline;
    const char* title;
    const char* icon;
    void (GameManager::*showHide)(bool);
    Ref<SceneObject> GameManager::*screenField;
    Ref<SceneObject> GameManager::*declineField;
    const char* watchOp;
    void (Rewarded::*watch)();
  };
  const Offer offers[] = {
      {"cheeseJetScreen", "dontCheeseJetButton", "CHEESEJET", "CheeseJet", &GameManager::ShowHideCheeseJetScreen,
       &GameManager::cheeseJetScreen, &GameManager::dontCheeseJetButton, "CheeseJetButtonPressed",
       &Rewarded::CheeseJetButtonPressed},
      {"shieldScreen", "dontShieldButton", "SHIELD", "Shield", &GameManager::ShowHideShieldScreen,
       &GameManager::shieldScreen, &GameManager::dontShieldButton, "ShieldButtonPressed", &Rewarded::ShieldButtonPressed},
      {"wrenchScreen", "dontWrenchButton", "WRENCH", "Wrench", &GameManager::ShowHideWrenchScreen,
       &GameManager::wrenchScreen, &GameManager::dontWrenchButton, "WrenchButtonPressed", &Rewarded::WrenchButtonPressed},
  };
  for (const Offer& o : offers) {
    SceneObject& screen = ui::Screen(w, o.screen, false, false, kDim);
    Label(w, screen, std::string(o.screen) + "Title", {540, 1450}, o.title, 110);
    SceneObject& hint = Image(w, screen, std::string(o.screen) + "Icon", {540, 1100}, {320, 320}, o.icon);
    hint.AddComponent<SmartUIAnimation>().selectedAnimation = SmartUIAnimation::Options::Shake;
    if (std::string(o.icon) == "CheeseJet") hint.AddComponent<CheeseJetShakingScript>();
    SceneObject& decline = Button(w, screen, o.decline, {540, 500}, kWide, "NO THANKS",
                                  std::string("GameManager.ShowHide") + o.icon + "Screen(false)",
                                  callWith(o.showHide, false));
    decline.SetActive(false);
    SceneObject& get = Button(w, screen, std::string(o.screen) + "WatchAdButton", {540, 760}, kWide,
                              "<sprite name=\"WatchAd\"> GET IT", watchBinding(o.watchOp), watch(o.watch));
    get.SetActive(false);
    rewarded.powerupActivateButtons.push_back(get);
    rewarded.dontPowerupButtons.push_back(decline.GetComponent<UiButton>());
    gm.*o.screenField = screen;
    gm.*o.declineField = decline;
  }

  // Revive offers: revive for an ad while one is ready; the decline leads to game over
  for (auto [screenName, reviveName, declineName, title, isObstacle] :
       {std::tuple{"obstacleReviveScreen", "obstacleReviveButton", "dontObstacleReviveButton", "OUCH!", true},
        std::tuple{"fallingReviveScreen", "fallingReviveButton", "dontFallingReviveButton", "WHOOPS!", false}}) {
    SceneObject& screen = ui::Screen(w, screenName, false, false, kDim);
    Label(w, screen, std::string(screenName) + "Title", {540, 1400}, title, 120);
    SceneObject& revive = Button(w, screen, reviveName, {540, 800}, kWide, "<sprite name=\"WatchAd\"> REVIVE",
                                 watchBinding("ReviveButtonPressed"), watch(&Rewarded::ReviveButtonPressed));
    revive.SetActive(false);
    SceneObject& decline = Button(w, screen, declineName, {540, 500}, kWide, "NO THANKS", "GameManager.GameOver()",
                                  call(&GameManager::GameOver));
    decline.SetActive(false);
    (isObstacle ? rewarded.obstacleReviveButton : rewarded.fallingReviveButton) = revive;
    (isObstacle ? rewarded.dontObstacleReviveButton : rewarded.dontFallingReviveButton) = decline.GetComponent<UiButton>();
    (isObstacle ? gm.obstacleReviveScreen : gm.fallingReviveScreen) = screen;
    (isObstacle ? gm.dontObstacleReviveButton : gm.dontFallingReviveButton) = decline;
  }

  SceneObject& over = ui::Screen(w, "gameOverScreen", false, false, {0.99f, 0.87f, 0.6f, 1});
  Label(w, over, "gameOverTitle", {540, 1450}, "GAME OVER", 120);
  Label(w, over, "gameOverCheeseCaption", {540, 1280}, "CHEESE <sprite name=\"CheeseCurrency\">", 64);
  points.gameOverTotalCheese = Label(w, over, "gameOverTotalCheese", {540, 1150}, "0", 110).GetComponent<TextLabel>();
  // The triple offer stands in for the back button while it is open; the back button sits in a
  // group the offer hides, and is itself revealed by the game flow after its delay.
  SceneObject& tripleText = Label(w, over, "gameOverWatchAdText", {540, 950}, "Watch an ad to triple your cheese!", 52);
  SceneObject& triple = Button(w, over, "tripleButton", {540, 780}, kWide, "<sprite name=\"WatchAd\"> TRIPLE IT",
                               watchBinding("TripleButtonPressed"), watch(&Rewarded::TripleButtonPressed));
  SceneObject& noThanks = Button(w, over, "noThanksButton", {540, 500}, kWide, "NO THANKS", "GameManager.BackToMainMenu()",
                                 call(&GameManager::BackToMainMenu));
  for (SceneObject* o : {&tripleText, &triple, &noThanks}) o->SetActive(false);
  SceneObject& backGroup = w.CreateObject("backToMenu", &over);
  backGroup.SetPosition({ui::kCenter, 0});
  SceneObject& back = Button(w, backGroup, "backToMainMenuButton", {540, 500}, kWide, "MENU", "GameManager.BackToMainMenu()",
                             call(&GameManager::BackToMainMenu));
  back.SetActive(false);
  rewarded.gameOverWatchAdText = tripleText;
  rewarded.tripleButton = triple;
  rewarded.noThanksButton = noThanks;
  rewarded.backToMenu = backGroup;
  gm.backToMainMenuButton = back;
  gm.gameOverScreen = over;
}

}  // namespace bv
