#include "scene/GameScene.h"

#include "ads/ADS.h"
#include "ads/AdSdkInitializer.h"
#include "ads/CMPManager.h"
#include "ads/ConsentStatusText.h"
#include "ads/Interstitial.h"
#include "attribution/AttributionEventDetector.h"
#include "ads/Rewarded.h"
#include "game/GameManager.h"
#include "game/GameOverTitle.h"
#include "persist/NetworkCheck.h"
#include "persist/NewJSONReader.h"
#include "platform/ads/AdSdk.h"
#include "platform/audio/SoundSource.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Body2D.h"
#include "platform/physics/Collider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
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
#include "presentation/ComfortSettings.h"
#include "presentation/DontDestroyOnLoadScript.h"
#include "presentation/KeyOnscreenDisaplyScript.h"
#include "presentation/PowerupTimerBar.h"
#include "presentation/PreventScreenCapture.h"
#include "presentation/PriceTag.h"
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
using ui::Title;

constexpr Color kCream{1.f, 0.96f, 0.86f, 1.f};
// Overlays are opaque: nothing of the screen beneath shows through.
constexpr Color kDim{0.12f, 0.07f, 0.03f, 1};
// Wide enough for the longest caption ("MOTION: REDUCED") with room at both ends.
constexpr Vec2 kWide{720, 150};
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
PowerupManager& BuildWorld(World& w, SceneObject& gmObject, PointSystem& points, GameManager& gm,
                           const Ref<SkinManager>& skins) {
  SceneObject& camera = w.CreateObject("Main Camera");
  camera.SetPosition({0, 2.5f, -10});
  const float viewHalf = camera.AddComponent<Camera>().orthographicSize;
  auto& follow = camera.AddComponent<CameraFollow>();
  follow.gameManager = gmObject;

  // The cheese rain falls from just above the view, so it rides with the camera.
  SceneObject& rain = w.CreateObject("FallingCheeseSpawner", &camera);
  rain.SetLocalPosition({0, 6, 10});

  // The hot stove edge fills the view below the fall line, over everything else, so a chef that
  // falls out of the run is seen to fall into it.
  const float stoveHeight = viewHalf - PlayerEngine::kFallLine;
  SceneObject& stove = w.CreateObject("fallLineStrip", &camera);
  stove.SetLocalPosition({0, -PlayerEngine::kFallLine - stoveHeight / 2, 10});
  stove.AddComponent<SpriteRenderer>("HotStoveEdge", Vec2{6, stoveHeight}, Color{}, 20);

  // The chef starts low between the course's first two decks (at -1 and 1): its body stays below
  // the hazards standing on the upper one, whatever slides there, and its start deck (below) lies
  // above the tallest hazard of the lower one.
  constexpr Vec3 kChefStart{0, 0.75f, 0};
  // The picture's box; the chef is painted into the square as wide as it, centred, with its shoes
  // at the square's bottom.
  constexpr Vec2 kChefLook{1.4f, 1.6f};
  SceneObject& environment = w.CreateObject("gameEnvironment");
  SceneObject& chef = w.CreateObject("player", &environment);
  chef.SetTag("Player");
  chef.SetPosition(kChefStart);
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
  look.AddComponent<SpriteRenderer>("Chef", kChefLook, Color{}, 5);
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
  // Every run starts with the chef standing on a safe deck of its own, drawn right under its feet:
  // the course's lowest decks may lie anywhere, carry hazards or cross the chef, and the first
  // bounce must come from the deck the player sees it stand on. It shows with the chef. The deck
  // draws nothing from the shared generator, so the course stays the one the seed gives.
  const float feet = kChefStart.y - kChefLook.x / 2;
  w.Place(course.safePlatform, {kChefStart.x, feet - DeckSizes::kDrawnThickness / 2, 0}).SetParent(&environment);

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
  return powerups;
}

// Under the HUD's bar, one slot per power-up (CheeseJet, Shield, Wrench), each with its pickup's
// icon and a bar that empties as the power-up's time runs out; a slot shows only while its
// power-up runs.
void PowerupTimerBars(World& w, SceneObject& play, PowerupManager& powerups) {
  // Hidden until the bars' first frame: each picture's alpha is what the bar switches.
  const struct {
    const char* name;
    const char* icon;
    Color fill;
  } slots[] = {{"hudCheeseJetTime", "PickupCheeseJet", {1.f, 0.6f, 0.24f, 0}},
               {"hudShieldTime", "PickupShield", {0.29f, 0.64f, 1.f, 0}},
               {"hudWrenchTime", "PickupWrench", {0.36f, 0.79f, 0.42f, 0}}};
  for (int i = 0; i < 3; ++i) {
    const std::string name = slots[i].name;
    const float x = 180.f + 360.f * static_cast<float>(i), y = 1638;  // hanging from the bar
    SceneObject& slot = Image(w, play, name, {x, y}, {310, 84}, "Panel", {0.25f, 0.15f, 0.08f, 0});
    Image(w, slot, name + "Icon", {x - 110, y}, {66, 66}, slots[i].icon, {1, 1, 1, 0});
    SceneObject& track = Image(w, slot, name + "Track", {x + 40, y}, {190, 28}, "Panel", {0.1f, 0.06f, 0.03f, 0});
    SceneObject& fill = Image(w, track, name + "Fill", {x + 40, y}, {190, 20}, "Panel", slots[i].fill);
    PowerupTimerBar& bar = slot.AddComponent<PowerupTimerBar>();
    bar.powerup = i;
    bar.manager = powerups;
    bar.track = track.GetComponent<UiRect>();
    bar.fill = fill.GetComponent<UiRect>();
  }
}

// Marks the way back from a screen: Escape presses it.
SceneObject& Back(SceneObject& button) {
  button.GetComponent<UiButton>()->back = true;
  return button;
}

// Marks the pause button and RESUME: a gamepad's Start presses them, pausing and resuming.
SceneObject& Pause(SceneObject& button) {
  button.GetComponent<UiButton>()->pause = true;
  return button;
}

// Marks a screen's main action: the keyboard's focus starts on it.
SceneObject& Main(SceneObject& button) {
  button.GetComponent<UiButton>()->main = true;
  return button;
}

// A settings screen's two comfort buttons (steering sensitivity, reduced motion), from height `y` down.
void ComfortButtons(World& w, SceneObject& screen, const std::string& prefix, float y, ComfortSettings& comfort) {
  Ref<ComfortSettings> c(comfort);
  SceneObject& steering = Button(w, screen, prefix + "SteeringButton", {540, y}, kWide, "STEERING",
                                 "ComfortSettings.CycleSteeringSensitivity()",
                                 [c] { if (c) c->CycleSteeringSensitivity(); });
  SceneObject& motion = Button(w, screen, prefix + "MotionButton", {540, y - 170}, kWide, "MOTION",
                               "ComfortSettings.ToggleReducedMotion()", [c] { if (c) c->ToggleReducedMotion(); });
  comfort.steeringCaptions.push_back(steering.GetComponent<TextLabel>());
  comfort.motionCaptions.push_back(motion.GetComponent<TextLabel>());
}

// A label in dark text, for light panels.
SceneObject& InkLabel(World& w, SceneObject& parent, const std::string& name, Vec2 center, const std::string& text,
                      float fontSize) {
  SceneObject& l = Label(w, parent, name, center, text, fontSize);
  l.GetComponent<TextLabel>()->SetColor(ui::kInk);
  return l;
}

// The how-to-play page of both manuals: short headed paragraphs, dark on the light panel, with the
// pickups' icons.
void ManualPage(World& w, SceneObject& screen, const std::string& prefix) {
  Title(w, screen, prefix + "Title", "HOW TO PLAY", 1760);
  struct Section {
    const char* heading;
    const char* body;
    float headingY, bodyY;
  };
  const Section sections[] = {
      {"STEER", "Slide a finger or the mouse to steer.\nThe chef bounces by itself.", 1600, 1490},
      {"CLIMB",
       "Catch <sprite name=\"Cheese\"> cheese, dodge the hazards,\nreach the golden platform at the top.\n"
       "Don't fall into the hot stove below.",
       1360, 1225},
      {"POWER-UPS",
       "<sprite name=\"PickupCheeseJet\"> CheeseJet flies you up\n<sprite name=\"PickupShield\"> Shield knocks hazards "
       "away\n<sprite name=\"PickupWrench\"> Wrench stops moving platforms\nEach costs a <sprite name=\"KeyTextSprite\"> "
       "key, or watch an ad.",
       1060, 895},
      {"KEYS",
       "\u2190 \u2192 or A D steer  \u00b7  Esc pause  \u00b7  M sound\nTab picks a button, Enter presses it\n"
       "Gamepad: the stick steers, A presses,\nB goes back, Start pauses",
       710, 580},
  };
  for (size_t i = 0; i < std::size(sections); ++i) {
    const Section& s = sections[i];
    const std::string n = std::to_string(i);
    InkLabel(w, screen, prefix + "Heading" + n, {540, s.headingY}, s.heading, 56);
    InkLabel(w, screen, prefix + "Text" + n, {540, s.bodyY}, s.body, 40).GetComponent<UiRect>()->size.x = 1040;
  }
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
  ComfortSettings& comfort = w.CreateObject("ComfortSettings").AddComponent<ComfortSettings>();
  Ref<SkinManager> sk(skins);

  // ---- the level world
  PowerupManager& powerups = BuildWorld(w, gmObject, points, gm, sk);

  // ---- screens, bottom to top
  SceneObject& noInternet = ui::Screen(w, "noInternetConnectionScreen", false, true, {0.98f, 0.9f, 0.7f, 1});
  InkLabel(w, noInternet, "noInternetLabel", {540, 1000}, "Waiting for the kitchen to open...", 56);
  gm.noInternetConnectionScreen = noInternet;

  SceneObject& background = ui::Screen(w, "backgroundCanvas", false, false);
  background.AddComponent<UiImage>("KitchenBackground");
  gm.backgroundCanvas = background;

  // Main menu
  SceneObject& menu = ui::Screen(w, "mainMenuScreen", true, false, {0.99f, 0.87f, 0.6f, 1});
  SceneObject& title = Label(w, menu, "titleLabel", {540, 1500}, "BRIMVALE", 140);
  title.AddComponent<RGBTextEffect>();
  SceneObject& start = Button(w, menu, "startButton", {540, 900}, {760, 200}, "PLAY",
                              "GameManager.StartGameButtonPressed()", call(&GameManager::StartGameButtonPressed));
  Main(start);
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
  Title(w, menuSettings, "menuSettingsTitle", "SETTINGS", 1500);
  sounds.menuSoundStatusImage = SoundButton(w, menuSettings, "menuMuteButton", "menuSoundStatusImage", 1250, sm);
  ComfortButtons(w, menuSettings, "menu", 1080, comfort);
  Button(w, menuSettings, "menuManualButton", {540, 740}, kWide, "HOW TO PLAY",
         "GameManager.ShowHideMenuManualScreen(true)", callWith(&GameManager::ShowHideMenuManualScreen, true));
  Button(w, menuSettings, "privacyButton", {540, 570}, kWide, "PRIVACY", "CMPManager.ForceDisplayUI()",
         [cm] { if (cm) cm->ForceDisplayUI(); });
  Back(Button(w, menuSettings, "menuSettingsCloseButton", {540, 400}, kWide, "BACK",
         "GameManager.ShowHideMenuSettingsScreen(false)", callWith(&GameManager::ShowHideMenuSettingsScreen, false)));
  SceneObject& consentStatus = Label(w, menuSettings, "consentStatusText", {540, 265}, "", 40);
  consentStatus.GetComponent<UiRect>()->size.x = 1040;  // each choice's line fits on one line
  consentStatus.AddComponent<ConsentStatusText>().label = consentStatus.GetComponent<TextLabel>();
  gm.menuSettingsScreen = menuSettings;

  SceneObject& menuManual = ui::Screen(w, "menuManualScreen", false, false, kCream);
  ManualPage(w, menuManual, "menuManual");
  Back(Button(w, menuManual, "menuManualCloseButton", {540, 380}, kWide, "GOT IT",
         "GameManager.ShowHideMenuManualScreen(false)", callWith(&GameManager::ShowHideMenuManualScreen, false)));
  gm.menuManualScreen = menuManual;

  // Shop: four skin slots of four states each, the balances, a key for cheese
  SceneObject& shop = ui::Screen(w, "shop", true, false, {0.95f, 0.8f, 0.55f, 1});
  Title(w, shop, "shopTitle", "SHOP", 1750);
  SceneObject& coins = Label(w, shop, "shop_total_Coins", {300, 1600}, "", 64);
  SceneObject& keys = Label(w, shop, "shop_total_Keys", {800, 1600}, "", 64);
  texts.shop_total_Coins = coins.GetComponent<TextLabel>();
  texts.shop_total_Keys = keys.GetComponent<TextLabel>();
  for (int i = 0; i < SkinManager::kSlots; ++i) {
    const std::string n = std::to_string(i);
    const std::string price = std::to_string(skins.skinPrices[static_cast<size_t>(i)]);
    Vec2 at{540, 1400.f - 220.f * static_cast<float>(i)};
    Image(w, shop, "skinPreview" + n, {220, at.y}, {160, 160}, "ChefSkin" + std::to_string(i + 1));
    SceneObject& buy = Button(w, shop, "skinBuyButtons" + n, {680, at.y}, {520, 170},
                              "BUY <sprite name=\"CheeseCurrency\"> " + price,
                              "SkinManager.PurchaseSkin(" + n + ")", [sk, i] { if (sk) sk->PurchaseSkin(i); });
    PriceTag& tag = buy.AddComponent<PriceTag>();
    tag.price = skins.skinPrices[static_cast<size_t>(i)];
    tag.balance = texts.shop_total_Coins;
    // The worn skin's button is green with a tick, unlike the orange EQUIP of the others.
    SceneObject& equipped = Button(w, shop, "skinEquippedButtons" + n, {680, at.y}, {520, 170}, "\u2713 EQUIPPED",
                                   "SkinManager.UnequipSkin()", [sk] { if (sk) sk->UnequipSkin(); });
    equipped.GetComponent<UiImage>()->sprite = "ButtonEquipped";
    SceneObject& owned = Button(w, shop, "skinAvailableButtons" + n, {680, at.y}, {520, 170}, "EQUIP",
                                "SkinManager.EquipSkin(" + n + ")", [sk, i] { if (sk) sk->EquipSkin(i); });
    // A locked slot shows what it will cost once the one before it is bought.
    SceneObject& locked = Image(w, shop, "skinLockedButtons" + n, {680, at.y}, {520, 170}, "Locked");
    InkLabel(w, locked, "skinLockedPrice" + n, {720, at.y}, "<sprite name=\"CheeseCurrency\"> " + price, 52);
    for (SceneObject* state : {&buy, &equipped, &owned, &locked}) state->SetActive(false);
    skins.skinBuyButtons[i] = buy;
    skins.skinEquippedButtons[i] = equipped;
    skins.skinAvailableButtons[i] = owned;
    skins.skinLockedButtons[i] = locked;
  }
  Ref<PointSystem> ps(points);
  SceneObject& buyKey = Button(w, shop, "buyKeyButton", {280, 480}, {440, 170},
                               "KEY <sprite name=\"CheeseCurrency\"> " + std::to_string(PointSystem::kKeyPrice),
                               "PointSystem.AddKeyWithCheese()", [ps] { if (ps) ps->AddKeyWithCheese(); });
  PriceTag& keyTag = buyKey.AddComponent<PriceTag>();
  keyTag.price = PointSystem::kKeyPrice;
  keyTag.balance = texts.shop_total_Coins;
  Button(w, shop, "keyInformationButton", {955, 480}, kSmall, "?", "GameManager.ShowHideKeyInformationScreen(true)",
         callWith(&GameManager::ShowHideKeyInformationScreen, true));
  SceneObject& buyCheese = Button(w, shop, "buyCheeseItem", {690, 480}, {320, 170}, "<sprite name=\"WatchAd\"> +200",
                                  watchBinding("BuyKeyButtonPressed"), watch(&Rewarded::BuyKeyButtonPressed));
  buyCheese.SetActive(false);
  rewarded.buyCheeseItem = buyCheese;
  // The lowest button stands clear of the banner along the bottom.
  Back(Button(w, shop, "shopBackButton", {540, kBannerHeight + 120}, kWide, "BACK", "GameManager.ShowHideShop(false)",
         callWith(&GameManager::ShowHideShop, false)));
  gm.shop = shop;

  SceneObject& keyInfo = ui::Screen(w, "keyInformationScreen", false, false, kCream);
  Title(w, keyInfo, "keyInformationTitle", "KEYS");
  InkLabel(w, keyInfo, "keyInformationText", {540, 1100},
        "A <sprite name=\"KeyTextSprite\"> key pays for one power-up you pick up during a run.", 52);
  Back(Button(w, keyInfo, "keyInformationCloseButton", {540, 500}, kWide, "OK",
         "GameManager.ShowHideKeyInformationScreen(false)", callWith(&GameManager::ShowHideKeyInformationScreen, false)));
  gm.keyInformationScreen = keyInfo;

  SceneObject& error = ui::Screen(w, "errorScreen", false, false, kCream);
  Title(w, error, "errorTitle", "OOPS!");
  InkLabel(w, error, "errorText", {540, 1100}, "Not enough <sprite name=\"CheeseCurrency\">", 64);
  Back(Button(w, error, "errorCloseButton", {540, 500}, kWide, "OK", "GameManager.ShowHideErrorScreen(false)",
         callWith(&GameManager::ShowHideErrorScreen, false)));
  gm.errorScreen = error;

  // The run's screen: counters, the countdown, the in-run settings button, the key pop-up
  SceneObject& play = ui::Screen(w, "gamePlayScreen", true, false);
  // The counters sit on a dark bar across the top, so nothing of the course passes under them:
  // cheese and keys with their icons, the platforms still to climb, the level.
  Image(w, play, "hudBar", {540, 1800}, {1080, 240}, "Panel", {0.25f, 0.15f, 0.08f, 1});
  Image(w, play, "hudCheeseIcon", {80, 1855}, {92, 80}, "CheeseCurrency");
  points.gameDuringCheese = Label(w, play, "gameDuringCheese", {200, 1855}, "0", 72).GetComponent<TextLabel>();
  Image(w, play, "hudKeyIcon", {80, 1745}, {96, 60}, "KeyTextSprite");
  points.gameDuringKeys = Label(w, play, "gameDuringKeys", {200, 1745}, "0", 60).GetComponent<TextLabel>();
  points.gameDuringDistance = Label(w, play, "gameDuringDistance", {540, 1860}, "0", 80).GetComponent<TextLabel>();
  Label(w, play, "hudDistanceCaption", {540, 1790}, "TO THE TOP", 44);
  Label(w, play, "hudLevelCaption", {492, 1720}, "LEVEL", 48);
  points.gameDuringLevel = Label(w, play, "gameDuringLevel", {640, 1720}, "1", 56).GetComponent<TextLabel>();
  Pause(Back(Button(w, play, "gamePlaySettingsButton", {960, 1800}, kSmall, "II",
         "GameManager.ShowHideGamePlaySettingsScreen(true)", callWith(&GameManager::ShowHideGamePlaySettingsScreen, true))));
  for (auto [field, text] : {std::pair{"ready", "READY"}, {"set", "SET"}, {"go", "GO!"}}) {
    SceneObject& label = Label(w, play, field, {540, 1100}, text, 180);
    // Steering already works during the countdown; each step carries the hint, so it shows for
    // the whole countdown of every run.
    SceneObject& hint = Image(w, label, std::string(field) + "SteerHint", {540, 1450}, {760, 150}, "Panel",
                              {0.25f, 0.15f, 0.08f, 0.85f});
    Label(w, hint, std::string(field) + "SteerHintText", {540, 1450}, "SLIDE TO STEER  \u2190 \u2192", 56);
    label.SetActive(false);
    (std::string(field) == "ready" ? gm.ready : std::string(field) == "set" ? gm.set : gm.go) = label;
  }
  PowerupTimerBars(w, play, powerups);
  SceneObject& keyPopup = Image(w, play, "keyOnScreenDisaply", {540, 1300}, {300, 300}, "KeyTextSprite");
  keyPopup.AddComponent<KeyOnscreenDisaplyScript>();
  keyPopup.SetActive(false);
  gm.player->GetComponent<PlayerEngine>()->keyOnScreenDisaply = keyPopup;
  gm.gamePlayScreen = play;

  // The level-complete screen lies under every screen that can still open during a run (the
  // offers, the in-run settings), so none of them can open beneath it out of the player's reach.
  SceneObject& won = ui::Screen(w, "gameWonScreen", false, false, kDim);
  SceneObject& wonTitle = Title(w, won, "gameWonTitle", "LEVEL COMPLETE", 1300);
  wonTitle.AddComponent<SmartUIAnimation>().selectedAnimation = SmartUIAnimation::Options::AppearFromNothing;
  points.LevelCompleteLevelAmount = Label(w, won, "LevelCompleteLevelAmount", {540, 1000}, "", 200).GetComponent<TextLabel>();
  gm.gameWonScreen = won;

  SceneObject& playSettings = ui::Screen(w, "gamePlaySettingsScreen", true, false, kDim);
  Title(w, playSettings, "gamePlaySettingsTitle", "PAUSED", 1550);
  sounds.gameplaySoundStatusImage =
      SoundButton(w, playSettings, "gameplayMuteButton", "gameplaySoundStatusImage", 1300, sm);
  ComfortButtons(w, playSettings, "gameplay", 1130, comfort);
  Button(w, playSettings, "gameManualButton", {540, 790}, kWide, "HOW TO PLAY",
         "GameManager.ShowHideGameManualScreen(true)", callWith(&GameManager::ShowHideGameManualScreen, true));
  Button(w, playSettings, "exitGameButton", {540, 620}, kWide, "END RUN", "GameManager.ExitGame()",
         call(&GameManager::ExitGame));
  Main(Pause(Back(Button(w, playSettings, "gamePlaySettingsCloseButton", {540, 450}, kWide, "RESUME",
                        "GameManager.ShowHideGamePlaySettingsScreen(false)",
                        callWith(&GameManager::ShowHideGamePlaySettingsScreen, false)))));
  gm.gamePlaySettingsScreen = playSettings;

  SceneObject& playManual = ui::Screen(w, "gameManualScreen", false, false, kCream);
  ManualPage(w, playManual, "gameManual");
  Back(Button(w, playManual, "gameManualCloseButton", {540, 380}, kWide, "GOT IT",
         "GameManager.ShowHideGameManualScreen(false)", callWith(&GameManager::ShowHideGameManualScreen, false)));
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
    Title(w, screen, std::string(o.screen) + "Title", o.title, 1450);
    SceneObject& hint = Image(w, screen, std::string(o.screen) + "Icon", {540, 1100}, {320, 320}, o.icon);
    hint.AddComponent<SmartUIAnimation>().selectedAnimation = SmartUIAnimation::Options::Shake;
    if (std::string(o.icon) == "CheeseJet") hint.AddComponent<CheeseJetShakingScript>();
    SceneObject& decline = Button(w, screen, o.decline, {540, 500}, kWide, "NO THANKS",
                                  std::string("GameManager.ShowHide") + o.icon + "Screen(false)",
                                  callWith(o.showHide, false));
    Back(decline).SetActive(false);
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
    Title(w, screen, std::string(screenName) + "Title", title, 1400);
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
  SceneObject& overTitle = Title(w, over, "gameOverTitle", "GAME OVER", 1540);  // room for a second line
  overTitle.AddComponent<GameOverTitle>().player = gm.player;
  InkLabel(w, over, "gameOverCheeseCaption", {540, 1280}, "CHEESE <sprite name=\"CheeseCurrency\">", 64);
  points.gameOverTotalCheese = InkLabel(w, over, "gameOverTotalCheese", {540, 1150}, "0", 110).GetComponent<TextLabel>();
  // The triple offer stands in for the back button while it is open; the back button sits in a
  // group the offer hides, and is itself revealed by the game flow after its delay.
  SceneObject& tripleText = InkLabel(w, over, "gameOverWatchAdText", {540, 950}, "Watch an ad to triple your cheese!", 52);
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
