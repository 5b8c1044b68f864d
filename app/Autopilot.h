#pragma once

#include "platform/engine/Ref.h"
#include "platform/math/Vec.h"

#include <vector>

namespace bv {
class Collider;
class HeadlessDriver;
class SceneObject;
}

namespace bv::app {

// A finger for demos, end-to-end tests and balance checks. It knows the game only as a player
// does, from what is on screen: the chef, the decks with their hazards, the camera, the decline
// buttons. Like a practised player it knows how the chef flies (how high a bounce goes, how fast
// the finger moves it, how long the countdown holds it) and watches the sliding decks to learn
// their speed and where they turn.
// Each frame it works out where the chef will be as it comes down, picks the highest deck it can
// land on without grazing a hazard or another deck on the way (and with the most room to spare),
// and steers the primary pointer there. It presses the decline button of a power-up or revive
// offer once it shows, so that no run stalls, and closes a finished ad with its close button. The game does not know it is there.
class Autopilot {
 public:
  // A collider's extent in world units.
  struct Box {
    float left, right, bottom, top;
  };

  static constexpr int kDeclineButtonCount = 6;
  static constexpr int kCountdownWords = 3;

  explicit Autopilot(HeadlessDriver& driver) : driver_(driver) {}

  // Call once before each frame while the autopilot is on.
  void BeforeFrame();
  // Lifts the finger; the next BeforeFrame starts a new touch.
  void Release();

 private:
  // The colliders are looked up once: an object keeps its components for life.
  struct Hazard {
    Ref<SceneObject> object;
    const Collider* collider;
  };
  // A deck as the autopilot watches it: its hazards, and how it slides.
  struct Deck {
    Ref<SceneObject> object;
    const Collider* collider = nullptr;
    std::vector<Hazard> hazards;
    float top = 0;  // at the start of the run; decks only slide sideways
    float halfWidth = 0;
    bool seen = false;
    float lastX = 0, runX = 0;  // where it was last frame, and when its current run began
    double runTime = 0;
    float direction = 0, speed = 0;
    float farLeft = 0, farRight = 0;  // where it turned, once seen turning
    bool turnedLeft = false, turnedRight = false;
  };
  // Where the chef's centre must not be at a moment of its fall, and how far it can have moved
  // by then: setting off at once, or a reaction later.
  struct Keepout {
    float left, right;
    float run[2];
  };

  bool PressDeclineButton();
  // The object named `name`, looked up once and kept until its scene is unloaded.
  SceneObject* Named(Ref<SceneObject>& cached, const char* name) const;
  // Collects the course's decks and hazards, once a run (they are all placed when it starts).
  void LearnCourse(SceneObject& chef);
  void Watch(Deck& deck, double now);
  // The deck's centre `seconds` from now, turning where it turns.
  float DeckXAt(const Deck& deck, float seconds) const;
  // Seconds until the countdown on screen lets the chef drop; 0 when none is shown.
  float CountdownLeft(double now);
  // The chef's vertical speed, fitted to its last positions under the known gravity.
  float VerticalSpeed(float y, double now);
  void Steer(SceneObject& chef);
  void SetFinger(float velocity);

  HeadlessDriver& driver_;
  bool touching_ = false;
  bool releasingButton_ = false;
  float lagging_ = 0;  // where the chef's steering believes the finger rests
  float fingerX_ = 0;
  // Looked up by name once, not every frame: a walk over every object of a long course is not free.
  Ref<SceneObject> playScreen_;
  Ref<SceneObject> camera_;
  Ref<SceneObject> declineButtons_[kDeclineButtonCount];
  Ref<SceneObject> countdown_[kCountdownWords];
  int shownWord_ = -1;  // the countdown word on screen, and since when
  double shownSince_ = 0;
  Ref<SceneObject> chef_;
  Ref<SceneObject> course_;  // the chef the decks were collected for
  std::vector<Deck> decks_;  // by height
  // The chef's recent heights since its last bounce, by game time.
  struct Sample {
    double time;
    float y;
  };
  std::vector<Sample> samples_;
  int stillFrames_ = 0;  // frames in a row the chef has not moved up or down
  std::vector<Keepout> keepouts_;  // reused every frame
  // Where on a deck the chef could come down, from the left: how far it has to go (setting off
  // late, after a reaction, when the way is longer than a hair), the room the deck leaves, and
  // the most it could score there.
  struct Spot {
    float x, distance, room, bound;
    bool late;
  };
  std::vector<Spot> spots_;  // reused every frame
};

}  // namespace bv::app
