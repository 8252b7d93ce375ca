#include "app/PlayScene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "analytics/Ruvo_Analytics.h"
#include "app/RunScreensWiring.h"
#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/FloatCollectionAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/ListStringAsset.h"
#include "assets/StringAsset.h"
#include "assets/Vector3Asset.h"
#include "audio/AudioWrapper.h"
#include "audio/Ruvo_Audio.h"
#include "audio/native/nativecpp.h"
#include "catalog/RecycleView.h"
#include "catalog/RecycleView_SetPosition.h"
#include "catalog/SongCardAsset.h"
#include "device/Ruvo_Haptics.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/VisualState.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/Collider.h"
#include "gameanalytics/Analytics.h"
#include "gameplay/BallControl.h"
#include "gameplay/CameraFollow.h"
#include "gameplay/ColliderTrigger.h"
#include "gameplay/DecorPool.h"
#include "gameplay/DiamondControl2.h"
#include "gameplay/DragInput.h"
#include "gameplay/Fairy.h"
#include "gameplay/FlyingNoteControl.h"
#include "gameplay/FlyingPilar.h"
#include "gameplay/GenMesh.h"
#include "gameplay/LandingProbe.h"
#include "gameplay/ListNoteDataAsset.h"
#include "gameplay/ParticleAtProgress.h"
#include "gameplay/PilarControl.h"
#include "gameplay/PrefabPool.h"
#include "gameplay/PrefabPoolServices.h"
#include "gameplay/RunBot.h"
#include "gameplay/RunServices.h"
#include "gameplay/ScoreControl.h"
#include "services/Ruvo_Ads.h"
#include "visuals/PlayVisuals.h"
#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

namespace {

template <class K> K* Get(const char* name) {
    return AssetRegistry::Get<K>(name);
}

// Makes a variable that is bound to a named asset. The asset type is taken from the variable's own
// pointer member, so the caller names only the variable type. The pointer is stored, not the value
// the asset has now.
template <class P> P FromAsset(const char* name) {
    P v;
    v.mode = VariableMode::Asset;
    v.assetValue = AssetRegistry::Get<std::remove_pointer_t<decltype(v.assetValue)>>(name);
    return v;
}

// The revived ball stands on the centre line: when it waits for its revive, its platform moves
// there (made after the platforms' recycling view, so that the platforms have been redrawn).
class RevivePlatformToCentre : public engine::Component {
public:
    // Holds the whole ring, since which platform the ball waits on is known only at the revive;
    // each platform decides for itself in CheckRevive.
    std::vector<PilarControl*> items;
    GameStateAsset* state = nullptr;

    // Subscribing follows enabling, so state must be set while the object is still inactive. With
    // a null state the component stays silent and OnDisable has nothing to undo.
    void OnEnable() override {
        if (state) state->AddListener(this, &RevivePlatformToCentre::OnState);
    }
    void OnDisable() override {
        if (state) state->RemoveListener(this, &RevivePlatformToCentre::OnState);
    }

private:
    void OnState(GameState s) {
        if (s != GameState::WaitForRevive) return;
        for (PilarControl* item : items)
            item->CheckRevive();
    }
};

// The run's services over the real pools and the one diamond, plus the scene's feedback, and
// the landing ray over the platforms' trigger boxes.
class TrackServices : public PrefabPoolServices, public LandingProbe {
public:
    std::vector<PilarControl*> platforms;
    // The diamond's contact point, and the ball's collider that touches it.
    ColliderTrigger* diamondTrigger = nullptr;
    engine::Collider* ballCollider = nullptr;
    FloatAsset* ballZ = nullptr;
    FloatAsset* ballX = nullptr; // the ball's sideways position
    float lastBallZ = 0;
    int musicNotesPlaced = 0;

    // A music note waits out of reach until its platform places it along its path.
    engine::GameObject* Take(const std::string& poolId, const void* owner) override {
        engine::GameObject* object = PrefabPoolServices::Take(poolId, owner);
        if (object && poolId == FlyingNoteControl::PREFAB_ID)
            object->transform().position(glm::vec3(0, -1000, 0));
        return object;
    }
    void MusicNotePlaced(engine::GameObject* note) override {
        if (auto* control = note->GetComponent<FlyingNoteControl>()) control->isUsed(true);
        ++musicNotesPlaced;
    }

    // A flying note has no ground to land on: the ball passes it when it goes by its place on the
    // track, and its floating body bursts when the ball goes by close enough to it sideways.
    void PassFlyingNotes() {
        const float z = ValueOf(ballZ);
        if (z < lastBallZ) lastBallZ = z; // a new run or a revive puts the ball back
        for (PilarControl* platform : platforms) {
            if (!platform->currentNote.isFlyingNote || platform->wasHit ||
                !platform->gameObject().activeInHierarchy())
                continue;
            const float at = platform->transform().position().z;
            if (at <= lastBallZ || at > z) continue;
            platform->wasHit = true;
            platform->TriggerOutFlyingNote();
            if (platform->flyingPilar && platform->flyingPilar->pilar &&
                std::fabs(platform->flyingPilar->pilar->position().x - ValueOf(ballX)) <
                    platform->pilarCollider.size.x * 0.5f)
                platform->flyingPilar->PlayEffect();
        }
        lastBallZ = z;
    }

    void PlaySound(const char* id) override {
        if (Ruvo_Audio* audio = Ruvo_Audio::Api(); audio && audio->fx.Play(id)) ++soundsPlayed[id];
    }
    void PlaySoundAt(const char* id, double deviceFrame) override {
        if (Ruvo_Audio* audio = Ruvo_Audio::Api(); audio && audio->fx.Play(id, deviceFrame))
            ++soundsPlayed[id];
    }
    std::map<std::string, int> soundsPlayed;

    // A light pulse on every landing; the A/B option's own hit sound on top of the landing sound.
    void HitFeedback(bool playHitSound) override {
        Ruvo_Haptics::Light();
        if (playHitSound) PlaySound(RunSounds::Land);
    }

    // The game's analytics component describes the song in its events (and reports endless rounds
    // only while a song is selected); without it nothing is reported.
    void SongEnded() override {
        if (Analytics* analytics = Analytics::Api()) analytics->LogSongEnd();
    }
    void EndlessRoundStarted(int round, int platform) override {
        if (Analytics* analytics = Analytics::Api()) analytics->LogEndlessStart(round, platform);
    }
    void EndlessRoundEnded(int round, int platform) override {
        if (Analytics* analytics = Analytics::Api()) analytics->LogEndlessEnd(round, platform);
    }
    void PlayTimeReported(float seconds) override {
        if (Ruvo_Analytics* analytics = Ruvo_Analytics::Api()) analytics->AllowSendEvent(true);
        Ruvo_Analytics::LogTimePlay(seconds);
    }
    void AdsMayLoad(bool allowed) override { Ruvo_Ads::shared().CanRequestAds = allowed; }
    void SeekFailed(float source, float target, const std::string& songTitle) override {
        Ruvo_Analytics::LogEvent("error_seek_audio_fail", {"source", fmt::format("{}", source), "target",
                                                           fmt::format("{}", target), "name", songTitle});
    }

    void CastVertical(const glm::vec3& from, float dy, float length) override {
        const float lo = dy < 0 ? from.y - length : from.y;
        const float hi = dy < 0 ? from.y : from.y + length;
        PilarControl* nearest = nullptr;
        float nearestDistance = 0;
        for (PilarControl* platform : platforms) {
            if (!platform->pilarCollider.enabled || !platform->gameObject().activeInHierarchy() ||
                !platform->gameObject().CompareTag(BallControl::PILAR_TAG))
                continue;
            const glm::vec3 centre =
                platform->pilar ? platform->pilar->position() : platform->transform().position();
            const glm::vec3 half = platform->pilarCollider.size * 0.5f;
            if (std::fabs(from.x - centre.x) > half.x || std::fabs(from.z - centre.z) > half.z) continue;
            if (hi < centre.y - half.y || lo > centre.y + half.y) continue;
            const float distance = std::fabs(from.y - (centre.y + half.y));
            if (!nearest || distance < nearestDistance) {
                nearest = platform;
                nearestDistance = distance;
            }
        }
        if (!nearest) return;
        // The landing is the platform's contact: its trigger plays the hit.
        if (auto* contact = nearest->gameObject().GetComponent<ColliderTrigger>())
            contact->ForceHit(ballCollider);
        else
            nearest->PlayEffect();
        // The diamond rests on its platform: landing there touches it, even off its trigger.
        DiamondControl2* diamond = DiamondControl2::Api();
        if (diamond && diamondTrigger && diamond->occupiedTarget == &nearest->transform())
            diamondTrigger->ForceHit(ballCollider);
    }
};

// The scene's per-frame work: flying notes passed; the run's music-note count starts at 0.
class TrackUpkeep : public engine::Component {
public:
    TrackServices* services = nullptr;
    GameStateAsset* state = nullptr;
    IntAsset* musicNotes = nullptr;

    void OnEnable() override {
        if (state) state->AddListener(this, &TrackUpkeep::OnState);
    }
    void OnDisable() override {
        if (state) state->RemoveListener(this, &TrackUpkeep::OnState);
    }
    void LateUpdate() override {
        if (services) services->PassFlyingNotes();
    }

    void OnState(GameState s) {
        if (s != GameState::LoadSong && s != GameState::Tutorial) return;
        if (musicNotes) musicNotes->Value(0);
        if (services) services->musicNotesPlaced = 0;
    }
};

engine::GameObject* Child(engine::GameObject* parent, const char* name) {
    return engine::GameObject::Create(name, parent);
}

// The run's sound effects (and the background loop's group): the clips the audio catalogue
// lists, read from its sounds folder. A clip that cannot be read is left out with a warning.
void BuildSoundGroups() {
    // The groups are built once, and a player that already exists is used as it is.
    if (Ruvo_Audio::Api()) return; // the start-up scene's
    engine::GameObject* object = engine::GameObject::Create("Sounds");
    // Kept inactive while the groups are filled, so that the component wakes with its clips in
    // place.
    object->SetActive(false);
    Ruvo_Audio* audio = object->AddComponent<Ruvo_Audio>();
    const std::string folder = ValueOf(Get<StringAsset>("audio.sounds.folder"));
    // The prefix selects the assets: "fx" reads audio.fx.loop, audio.fx.volume and audio.fx.clips.
    // When the clip list is missing the group keeps its id, loop and volume but stays empty.
    auto fill = [&](Ruvo_Audio::AudioGroup& group, const char* id, const char* prefix) {
        const std::string base = std::string("audio.") + prefix;
        group.id = id;
        group.loop = ValueOf(Get<BoolAsset>((base + ".loop").c_str()));
        group.volume = ValueOf(Get<FloatAsset>((base + ".volume").c_str()));
        auto* clips = Get<ListStringAsset>((base + ".clips").c_str());
        if (!clips) return;
        for (const std::string& clipId : clips->Value()) {
            const auto path = engine::Paths::ResourceDir() / folder / (clipId + ".wav");
            auto clip = engine::AudioClip::Load(path);
            if (!clip) {
                engine::Log::Warning("Sound effect " + clipId + " cannot be read from " + path.string());
                continue;
            }
            group.list.push_back({clipId, clip});
        }
    };
    fill(audio->fx, "fx", "fx");
    fill(audio->music, "music", "music");
    object->SetActive(true);
}

} // namespace

// Every object the run's pool templates built (they leave the pool's object when handed out),
// and how the look dresses them.
struct PooledObjects {
    std::vector<engine::Ref<engine::GameObject>> built;
    PlayScene::PooledDresser dress;

    void Built(const char* templateName, engine::GameObject& object) {
        built.emplace_back(&object);
        if (dress) dress(templateName, object);
    }
};

struct PlayScene::Parts {
    TrackServices services;
    // The parts that follow the game state from the loading on (the ball and the score are the
    // scene's own fields).
    RecycleView_SetPosition* platformRing = nullptr;
    TrackUpkeep* upkeep = nullptr;
    CameraFollow* follow = nullptr;
    std::vector<engine::GameObject*> roots; // what Destroy takes down
    std::shared_ptr<PooledObjects> pooled = std::make_shared<PooledObjects>();
};

namespace {

// The ball's body touches the diamond's and the music notes' triggers: a sphere where the ball's
// shape stands, its bottom on the ball's point.
engine::Collider* AddBallCollider(engine::GameObject& body) {
    auto* sphere = body.AddComponent<engine::SphereCollider>();
    sphere->center(glm::vec3(0, 0.5f, 0));
    sphere->radius(0.5f);
    return sphere;
}

// The ball's glow grows with the song: one more shell at each of the authored fractions of the
// song played (ball.glow.progress), all put right at once at the start and after a revive.
void BuildProgressGlow(engine::GameObject& body, GameStateAsset* state, FloatAsset* songTime) {
    engine::GameObject* glow = Child(&body, "Glow");
    auto* stages = glow->AddComponent<ParticleAtProgress>();
    stages->state = state;
    stages->songPlayingTime = songTime;
    stages->songDuration = Get<FloatAsset>("level.end.note.time");
    auto* fractions = Get<FloatCollectionAsset>("ball.glow.progress");
    if (!fractions) return;
    for (float fraction : fractions->Value()) {
        engine::GameObject* stage = Child(glow, "GlowStage");
        stage->SetActive(false);
        ParticleAtProgress::PPInfo info;
        info.progress.mode = VariableMode::Constant;
        info.progress.constValue = fraction;
        info.targets = {stage};
        stages->infos.push_back(std::move(info));
    }
}

// Scenery beside the track: crystals and spires on alternate sides every decor.spacing metres
// (up to decor.length), shown as they come within decor.distance ahead of the ball and taken
// away decor.subface.distance behind it, from a few objects of each kind.
engine::GameObject* BuildDecor(FloatAsset* ballZ, std::vector<engine::GameObject*>& roots) {
    engine::GameObject* holder = engine::GameObject::Create("Decor");
    roots.push_back(holder);
    holder->SetActive(false);
    auto* decor = holder->AddComponent<DecorPool>();
    decor->checkPos = ballZ;
    decor->distance = Get<FloatAsset>("decor.distance");
    decor->subfaceDistance = Get<FloatAsset>("decor.subface.distance");
    const float spacing = std::max(1.0f, ValueOf(Get<FloatAsset>("decor.spacing")));
    const float length = ValueOf(Get<FloatAsset>("decor.length"));
    const float side = ValueOf(Get<FloatAsset>("decor.side"));
    const char* kinds[] = {"crystal", "spire"};
    const int places = int(length / spacing);
    for (int i = 1; i <= places; ++i) {
        DecorPoolData place;
        place.Id = kinds[(i / 2) % 2];
        const float sign = i % 2 == 0 ? -1.0f : 1.0f;
        place.localPosition = glm::vec3(sign * (side + float(i % 3)), -1.5f, float(i) * spacing);
        place.localScale = glm::vec3(1.0f + 0.25f * float(i % 4));
        place.rotation = glm::angleAxis(glm::radians(float(i * 47 % 360)), glm::vec3(0, 1, 0));
        if (place.Id == kinds[1])
            place.rotation *= glm::angleAxis(glm::pi<float>(), glm::vec3(1, 0, 0)); // up
        decor->listData.push_back(place);
    }
    // Enough of each kind for every place within reach, one pass behind.
    const float reach = ValueOf(decor->distance) + ValueOf(decor->subfaceDistance);
    const int perKind = int(reach / spacing) / 2 + 3;
    for (const char* kind : kinds) {
        DecorPoolItem item{kind, {}};
        for (int k = 0; k < perKind; ++k) {
            engine::GameObject* object = Child(holder, kind);
            object->SetActive(false);
            item.target.push_back(object);
        }
        decor->listPoolItem.push_back(std::move(item));
    }
    holder->SetActive(true);
    return holder;
}

// The one diamond on the track: a scene element parked under its holder, shown on the platform
// that asks for it; the ball entering its trigger (or landing on its platform) collects it.
engine::GameObject* BuildDiamond(IntAsset* diamondsThisRun, TrackServices& services,
                                 std::vector<engine::GameObject*>& roots) {
    engine::GameObject* holder = engine::GameObject::Create("Diamonds");
    roots.push_back(holder);
    holder->SetActive(false);
    engine::GameObject* diamond = Child(holder, "Diamond");
    diamond->transform().localPosition(ValueOf(Get<Vector3Asset>("diamond.offset")));
    auto* box = diamond->AddComponent<engine::SphereCollider>();
    box->isTrigger(true);
    box->radius(0.4f);
    auto* control = holder->AddComponent<DiamondControl2>();
    control->diamond = &diamond->transform();
    control->value = std::max(1, ValueOf(Get<IntAsset>("diamond.value")));
    control->lastSongDiamondPlayed = diamondsThisRun;
    auto* trigger = diamond->AddComponent<ColliderTrigger>();
    trigger->callback.Add(engine::EventKey(trigger), [control, &services] {
        const int before = ValueOf(control->lastSongDiamondPlayed);
        control->CollectDiamond();
        if (ValueOf(control->lastSongDiamondPlayed) != before) services.PlaySound(RunSounds::Diamond);
    });
    services.diamondTrigger = trigger;
    holder->SetActive(true);
    return diamond;
}

} // namespace

// The run's pools of template clones, built ahead while the song loads; the templates build
// the gameplay parts of each object (the look dresses them).
void PlayScene::BuildPools(PlayScene& scene) {
    std::shared_ptr<PooledObjects> pooled = scene.parts->pooled;
    GameStateAsset* state = scene.state;
    FloatAsset* ballZ = scene.ball->ballPositionZ;
    IntAsset* withFlying = scene.ball->currentNoteWithFlying;
    const float trailRadius = ValueOf(Get<FloatAsset>("trail.radius"));
    engine::Templates::Register("GenMesh", [pooled, state, ballZ, trailRadius](engine::GameObject& root) {
        GenMesh* trail = root.AddComponent<GenMesh>();
        trail->gameState = state;
        trail->ballZ = ballZ;
        trail->radius = trailRadius;
        pooled->Built("GenMesh", root);
    });
    FloatAsset* noteScale = Get<FloatAsset>("music.note.scale");
    IntAsset* collected = Get<IntAsset>("run.music.notes");
    engine::Templates::Register(FlyingNoteControl::PREFAB_ID, [=](engine::GameObject& root) {
        root.SetActive(false); // woken once wired, so that it subscribes to its assets
        auto* sphere = root.AddComponent<engine::SphereCollider>();
        sphere->isTrigger(true);
        sphere->radius(0.5f);
        auto* note = root.AddComponent<FlyingNoteControl>();
        note->ballZ = ballZ;
        note->musicNoteScale = noteScale;
        note->gameState = state;
        note->curNotWithFlying = withFlying;
        note->collectedCount = collected;
        pooled->Built(FlyingNoteControl::PREFAB_ID, root);
        root.SetActive(true);
    });
    engine::Templates::Register(FlyingNoteControl::Effect_ID, [pooled](engine::GameObject& root) {
        pooled->Built(FlyingNoteControl::Effect_ID, root);
    });

    engine::GameObject* holder = engine::GameObject::Create("Pools");
    scene.parts->roots.push_back(holder);
    holder->SetActive(false);
    auto* pools = holder->AddComponent<PrefabPool>();
    auto pool = [](const char* id, const char* count) {
        APool made;
        made.id = made.prefab = id;
        made.prewarm = std::max(0, ValueOf(Get<IntAsset>(count)));
        return made;
    };
    pools->pools = {pool("GenMesh", "pool.genmesh"), pool(FlyingNoteControl::PREFAB_ID, "pool.musicnote"),
                    pool(FlyingNoteControl::Effect_ID, "pool.musicnote.effect")};
    holder->SetActive(true);
}

void PlayScene::DressPooled(PooledDresser dress) const {
    PooledObjects& pooled = *parts->pooled;
    pooled.dress = std::move(dress);
    if (!pooled.dress) return;
    for (const engine::Ref<engine::GameObject>& object : pooled.built)
        if (engine::GameObject* o = object.get()) pooled.dress(o->name().c_str(), *o);
}

PlayScene::PlayScene() : parts(std::make_unique<Parts>()) {}
PlayScene::PlayScene(PlayScene&&) noexcept = default;
PlayScene& PlayScene::operator=(PlayScene&&) noexcept = default;
PlayScene::~PlayScene() {
    if (parts && RunServices::current() == &parts->services) RunServices::shared().current = nullptr;
}

void PlayScene::Destroy() {
    if (!parts) return;
    for (engine::GameObject* root : parts->roots)
        engine::GameObject::Destroy(root);
    parts->roots.clear();
    // Pooled objects out on the track have left the pool's object.
    for (const engine::Ref<engine::GameObject>& object : parts->pooled->built)
        if (engine::GameObject* o = object.get()) engine::GameObject::Destroy(o);
    parts->pooled->built.clear();
    parts->pooled->dress = nullptr;
    if (RunServices::current() == &parts->services) RunServices::shared().current = nullptr;
}

void PlayScene::Adopt(engine::GameObject* root) const {
    if (parts && root != nullptr) parts->roots.push_back(root);
}

namespace {

// The ball's controller and its swing, wired to their assets; the ball's look waits (0), plays
// the outro (1) or shows the end (2).
BallControl* BuildBall(engine::GameObject* ballObject, engine::GameObject* body, GameStateAsset* state,
                       ListNoteDataAsset* timeline, AudioWrapper* music, Fairy*& swing) {
    BallControl* ball = ballObject->AddComponent<BallControl>();
    Fairy* fairy = swing = ballObject->AddComponent<Fairy>();
    fairy->limitUp = Get<FloatAsset>("ball.anim.limit.up");
    fairy->limitDown = Get<FloatAsset>("ball.anim.limit.down");
    fairy->delaySwing = Get<FloatAsset>("ball.anim.delay.swing");
    ball->state = state;
    ball->currentSong = Get<SongCardAsset>("song.selected");
    ball->musicDelay = Get<FloatAsset>("song.music.delay");
    ball->beatDuration = Get<FloatAsset>("song.beat.duration");
    ball->firstNoteTime = Get<FloatAsset>("level.first.note.time");
    ball->firstNoteIndex = Get<IntAsset>("level.first.note.index");
    ball->endNoteIndex = Get<IntAsset>("level.end.note.index");
    ball->endNoteTime = Get<FloatAsset>("level.end.note.time");
    ball->noteList = timeline;
    ball->preservePitch = Get<BoolAsset>("song.preserve.pitch");
    ball->MaxReviveCount = Get<IntAsset>("run.revive.max");
    ball->jumpFixedHeight = FromAsset<V::Bool>("ball.jump.fixed.height");
    ball->jumpSpeed = FromAsset<V::Float>("ball.jump.speed");
    ball->jumpHeight = FromAsset<V::Float>("ball.jump.height");
    ball->ballScale = FromAsset<V::Float>("ball.scale");
    ball->lowerHeightFactor = FromAsset<V::Float>("ball.jump.lower.factor");
    ball->higherHeightFactor = FromAsset<V::Float>("ball.jump.higher.factor");
    ball->ballSticky = FromAsset<V::Float>("ball.sticky");
    ball->dragMax = FromAsset<V::Float>("ball.drag.max");
    ball->delayEndTime = FromAsset<V::Float>("ball.end.delay");
    ball->dieY = FromAsset<V::Float>("ball.die.y");
    ball->dampingBias = FromAsset<V::Float>("ball.damping.bias");
    ball->xSpacing = Get<FloatAsset>("level.x.spacing");
    ball->zSpacing = Get<FloatAsset>("level.z.spacing");
    ball->zAddLongNotesSpacing = Get<FloatAsset>("level.z.add.long.notes");
    ball->force1Track = Get<BoolAsset>("level.force.one.track");
    ball->nTracks = Get<IntAsset>("level.tracks");
    ball->ballX = Get<FloatAsset>("ball.steer.x");
    ball->currentNote = Get<IntAsset>("ball.note");
    ball->currentNoteWithFlying = Get<IntAsset>("ball.note.with.flying");
    ball->currentTimeAppear = Get<FloatAsset>("ball.note.time");
    ball->yPlatform = Get<FloatAsset>("ball.platform.y");
    ball->currentTime = Get<FloatAsset>("ball.clock");
    ball->ballWillBounce = Get<BoolAsset>("ball.will.bounce");
    ball->ballPositionZ = Get<FloatAsset>("ball.position.z");
    ball->ballPositionX = Get<FloatAsset>("ball.position.x");
    ball->starCount = Get<IntAsset>("run.star.count");
    ball->checkingPosition = &body->transform();
    ball->fixedY = Get<BoolAsset>("ball.fixed.y");
    ball->ballSize = Get<FloatAsset>("ball.size");
    ball->source = music;
    ball->reviveCount = Get<IntAsset>("run.revive.count");
    ball->willCheckTutorial = Get<BoolAsset>("tutorial.will.check");
    ball->autoPlay = Get<BoolAsset>("run.autoplay");
    ball->enableEndlessMode = Get<BoolAsset>("level.endless.enabled");
    ball->roundCount = Get<IntAsset>("run.round");
    ball->timeDelayLoop = Get<FloatAsset>("level.round.delay");
    ball->lastSongDiamondPlayed = Get<IntAsset>("run.diamonds");
    ball->MaxY = Get<FloatAsset>("ball.max.y");
    ball->ball2_enable = FromAsset<V::Bool>("ball2.enable");
    ball->ball2_sensitive = FromAsset<V::Float>("ball2.sensitive");
    ball->ball2_ballWeight = FromAsset<V::Float>("ball2.weight");
    ball->ballAnim = fairy;
    ball->ballVS = ballObject->AddComponent<engine::VisualState>();
    for (const char* look : {"Ready", "Outro", "End"})
        ball->ballVS->AddState(look, {body});
    return ball;
}

// One platform of the pool: its ground, body and mesh, the star marker, the jump mark, the hit
// effects and its flying body, wired to the ball's assets.
PilarControl* BuildPlatform(engine::GameObject* track, const BallControl& ball, ListNoteDataAsset* timeline,
                            const glm::vec3& boxSize) {
    engine::GameObject* object = Child(track, "Pilar");
    object->tag = BallControl::PILAR_TAG;
    PilarControl* p = object->AddComponent<PilarControl>();
    object->AddComponent<ColliderTrigger>()->callback.Add(p, &PilarControl::PlayEffect);
    engine::GameObject* ground = Child(object, "Ground");
    engine::GameObject* pilarBody = Child(ground, "Body");
    engine::GameObject* mesh = Child(pilarBody, "Mesh");
    engine::GameObject* marker = Child(object, "Marker");
    std::vector<engine::GameObject*> stars;
    for (const char* name : {"Star1", "Star2", "Star3"})
        stars.push_back(Child(marker, name));
    p->progressVS = marker->AddComponent<engine::VisualState>();
    p->progressVS->AddState("None", {}, stars);
    p->progressVS->AddState("One", {stars[0]}, {stars[1], stars[2]});
    p->progressVS->AddState("Two", {stars[0], stars[1]}, {stars[2]});
    p->progressVS->AddState("Three", stars, {});
    engine::GameObject* jumpMark = Child(object, "JumpMark");
    engine::GameObject* endMark = Child(jumpMark, "End");
    p->jumpPosVS = jumpMark->AddComponent<engine::VisualState>();
    p->jumpPosVS->AddState("Normal", {}, {endMark});
    p->jumpPosVS->AddState("End", {endMark}, {});
    p->effect = Child(object, "HitEffect");
    p->perfectEff = Child(object, "PerfectEffect");
    p->starEffect = Child(object, "StarEffect");
    engine::GameObject* flying = Child(object, "Flying");
    FlyingPilar* flyingBody = flying->AddComponent<FlyingPilar>();
    flyingBody->pilar = &Child(flying, "Body")->transform();
    flyingBody->eff = Child(flying, "Burst");
    flyingBody->enableFLyingView = Get<BoolAsset>("pilar.flying.view");
    p->flyingPilar = flyingBody;
    p->groundPilar = ground;
    p->pilar = &pilarBody->transform();
    p->childrenMeshes = {&mesh->transform()};
    p->pilarCollider.size = boxSize;
    p->zSpacing = ball.zSpacing;
    p->hitAmount = FromAsset<V::Float>("pilar.hit.amount");
    p->currentBallNoteIndex = ball.currentNote;
    p->notesData = timeline;
    p->starCount = ball.starCount;
    p->endNoteIndex = ball.endNoteIndex;
    p->firstNoteIndex = ball.firstNoteIndex;
    p->firstNoteTime = ball.firstNoteTime;
    p->ballWillBound = ball.ballWillBounce;
    p->pilarScale = Get<Vector3Asset>("pilar.scale");
    p->ballSize = ball.ballSize;
    p->colliderSize = Get<Vector3Asset>("pilar.collider.size");
    p->ballRuntimeX = ball.ballPositionX;
    p->pilarPerfectDistance = Get<FloatAsset>("pilar.perfect.distance");
    p->abOption = Get<IntAsset>("run.ab.option");
    p->movingSpeed = Get<FloatAsset>("pilar.moving.speed");
    p->perfectNoteCount = Get<IntAsset>("run.perfect.count");
    p->normalNoteCount = Get<IntAsset>("run.normal.count");
    p->randomDiamondStartIndex = Get<IntAsset>("pilar.diamond.start.index");
    p->randomDiamondAmplitude = Get<IntAsset>("pilar.diamond.amplitude");
    p->musicNoteZDistance = Get<FloatAsset>("pilar.music.note.distance");
    p->movingAmplitude = Get<FloatAsset>("pilar.moving.amplitude");
    p->amplitudeMod = Get<FloatCollectionAsset>("pilar.amplitude.mod");
    return p;
}

// Steering: a finger dragging sideways moves the ball's steering target; the score counts the
// platforms' hits while the ball plays. (Made inactive and woken once wired, so that they
// subscribe to the assets they are given.)
engine::GameObject* BuildSteeringAndScore(PlayScene& scene, std::vector<engine::GameObject*>& roots,
                                          const BallControl& ball) {
    engine::GameObject* input = engine::GameObject::Create("SteeringInput");
    roots.push_back(input);
    input->SetActive(false);
    scene.drag = input->AddComponent<DragInput>();
    scene.drag->outputX = ball.ballX;
    scene.drag->isTouch = Get<BoolAsset>("input.is.touch");
    scene.drag->sensitive = FromAsset<V::Float>("input.drag.sensitive");
    scene.drag->physicSizeFactor = FromAsset<V::Float>("input.drag.physic.size.factor");

    scene.score = input->AddComponent<ScoreControl>();
    scene.score->state = scene.state;
    scene.score->perfectNoteScore = Get<IntAsset>("run.score.perfect");
    scene.score->normalNoteScore = Get<IntAsset>("run.score.normal");
    scene.score->perfectNoteCount = Get<IntAsset>("run.perfect.count");
    scene.score->normalNoteCount = Get<IntAsset>("run.normal.count");
    scene.score->currentScore = Get<IntAsset>("run.score");

    return input;
}

// The camera rides behind and above the ball.
CameraFollow* BuildCamera(PlayScene& scene, std::vector<engine::GameObject*>& roots,
                          engine::GameObject* ballObject) {
    scene.camera = engine::GameObject::Create("PlayCamera");
    roots.push_back(scene.camera);
    scene.camera->SetActive(false);
    CameraFollow* follow = scene.camera->AddComponent<CameraFollow>();
    follow->state = scene.state;
    follow->player = engine::Ref<engine::GameObject>(ballObject);
    follow->offset_y = FromAsset<V::Float>("camera.offset.y");
    follow->offset_z = FromAsset<V::Float>("camera.offset.z");
    follow->factor_x = FromAsset<V::Float>("camera.factor.x");
    return follow;
}

// The platforms under a recycling view that follows the ball's platform index, a few platforms
// behind it; every object redraws when a song loads, on the pre-run screen and when the ball
// waits for a revive.
void BuildPlatformRing(PlayScene& scene, PlayScene::Parts& parts, const BallControl& ball) {
    engine::GameObject* ringObject = engine::GameObject::Create("PlatformRing");
    parts.roots.push_back(ringObject);
    ringObject->SetActive(false);
    RecycleView* view = ringObject->AddComponent<RecycleView>();
    view->InitPool(int(scene.platforms.size()));
    for (size_t i = 0; i < scene.platforms.size(); ++i)
        view->pool[i] = RItem(&scene.platforms[i]->gameObject(), scene.platforms[i]);
    view->refreshOnStart = true;
    RecycleView_SetPosition* binding = ringObject->AddComponent<RecycleView_SetPosition>();
    parts.platformRing = binding;
    binding->view = view;
    binding->state = scene.state;
    binding->intPosition = ball.currentNote;
    binding->offset.constValue = -float(std::max(1, ValueOf(Get<IntAsset>("pool.platforms.behind"))));
    RevivePlatformToCentre* revive = ringObject->AddComponent<RevivePlatformToCentre>();
    revive->items = scene.platforms;
    revive->state = scene.state;
    TrackUpkeep* upkeep = ringObject->AddComponent<TrackUpkeep>();
    parts.upkeep = upkeep;
    upkeep->services = &parts.services;
    upkeep->state = scene.state;
    upkeep->musicNotes = Get<IntAsset>("run.music.notes");
    ringObject->SetActive(true);
}

} // namespace

PlayScene PlayScene::Build(AudioWrapper* music) {
    PlayScene scene;
    scene.state = Get<GameStateAsset>("game.state");
    scene.timeline = Get<ListNoteDataAsset>("level.notes");
    scene.music = music;
    BuildSoundGroups();

    // The ball: the controller on the root, the body with its collider as the first child.
    engine::GameObject* ballObject = engine::GameObject::Create("Ball");
    scene.parts->roots.push_back(ballObject);
    ballObject->SetActive(false);
    engine::GameObject* body = Child(ballObject, "Body");
    body->tag = "ball";
    BallControl* ball = BuildBall(ballObject, body, scene.state, scene.timeline, scene.music, scene.fairy);
    scene.ball = ball;
    BuildProgressGlow(*body, scene.state, ball->currentTime);

    // The platforms.
    TrackServices& services = scene.parts->services;
    engine::GameObject* track = engine::GameObject::Create("Track");
    scene.parts->roots.push_back(track);
    const int count = std::max(4, ValueOf(Get<IntAsset>("pool.platforms")));
    const glm::vec3 boxSize = ValueOf(Get<Vector3Asset>("pilar.collider.size"));
    for (int i = 0; i < count; ++i)
        scene.platforms.push_back(BuildPlatform(track, *ball, scene.timeline, boxSize));
    services.platforms = scene.platforms;

    // The diamond, and the pools of trail meshes, music notes and their bursts.
    services.ballZ = ball->ballPositionZ;
    services.ballX = ball->ballPositionX;
    services.ballCollider = AddBallCollider(*body);
    scene.diamond = BuildDiamond(ball->lastSongDiamondPlayed, services, scene.parts->roots);
    BuildPools(scene);
    scene.decor = BuildDecor(ball->ballPositionZ, scene.parts->roots);
    RunServices::shared().current = &services;
    ball->landingProbe = &services;
    ball->removeAllDiamonds = [&services] { services.RemoveDiamond(nullptr); };

    engine::GameObject* input = BuildSteeringAndScore(scene, scene.parts->roots, *ball);
    scene.parts->follow = BuildCamera(scene, scene.parts->roots, ballObject);
    input->SetActive(true);
    scene.camera->SetActive(true);
    // Bars that follow the music and the score in 3D digits, riding with the camera.
    const PlayVisualsLook visualsLook = PlayVisualsLook::Load();
    BuildDeathEffect(*ballObject, body->transform(), visualsLook, scene.state);
    BuildSpectrumBars(*scene.camera, visualsLook);
    RunScreensWiring::ShowScoreOn(BuildScoreText(*scene.camera, visualsLook, scene.score->currentScore));

    BuildPlatformRing(scene, *scene.parts, *ball);
    ballObject->SetActive(true);
    return scene;
}

void PlayScene::TakeUpState() {
    const GameState now = state != nullptr ? state->Value() : GameState::Menu;
    if (now != GameState::Tutorial && now != GameState::FirstTime_Tutorial) return;
    // As the parts would have followed the loading of the song and its pre-run screen.
    for (const GameState s : {GameState::LoadSong, now}) {
        if (score != nullptr) score->OnChangeState(s);
        if (parts->platformRing != nullptr) parts->platformRing->OnChangeState(s);
        if (parts->upkeep != nullptr) parts->upkeep->OnState(s);
        if (ball != nullptr) ball->OnChangeState(s);
        if (parts->follow != nullptr) parts->follow->OnChangeState(s);
    }
}

// The ring holds only a few of the timeline's notes at a time, so null is an ordinary answer for a
// note far ahead or behind. A hidden platform can still carry an old index and is passed over.
PilarControl* PlayScene::PlatformShowing(int index) const {
    for (PilarControl* p : platforms)
        if (p->currentIndex == index && p->gameObject().activeSelf()) return p;
    return nullptr;
}

// Answers for notes that have no platform yet as well as for shown ones, so the caller can look
// ahead. An index outside the timeline gives 0, the centre line.
float PlayScene::PlatformX(int index, float atTime) const {
    if (!timeline || index < 0 || index >= timeline->Count()) return 0;
    const NoteData2& note = timeline->Item(index);
    if (PilarControl* shown = PlatformShowing(index)) {
        // A platform that is still moving is worked out for the given time: an offset of 90 and a
        // speed of 0.5 at time 2 give 90 + 0.5 * 180 * 2 = 270. The note the ball is on is left
        // out, and its present position is used.
        if (note.movingType == NoteMovingType::MovingCW && shown->movingRoutine &&
            index != ValueOf(ball->currentNote))
            return shown->GetMovingX(note.movingOffset + ValueOf(shown->movingSpeed) * 180 * atTime);
        return shown->transform().localPosition().x;
    }
    // The note has no platform, so the first one serves just to turn the offset into a position;
    // time plays no part in this estimate.
    return platforms.empty() ? 0 : platforms.front()->GetMovingX(note.movingOffset);
}

const std::map<std::string, int>& PlayScene::SoundsPlayed() const {
    return parts->services.soundsPlayed;
}

int PlayScene::MusicNotesPlaced() const {
    return parts->services.musicNotesPlaced;
}

// Falls back to 1 when there is no drag input, so a caller can still scale by it.
float PlayScene::DragSensitivity() const {
    return drag ? drag->currentSensitive() : 1.0f;
}

RunBot* PlayScene::AddBot(engine::HeadlessInput& finger) const {
    RunBot* bot = engine::GameObject::Create("Bot")->AddComponent<RunBot>();
    bot->ball = ball;
    bot->steering = ball->ballX;
    bot->platformX = [this](int index, float atTime) { return PlatformX(index, atTime); };
    bot->touches = &finger;
    bot->dragSensitivity = DragSensitivity();
    return bot;
}

std::optional<double> PlayScene::MusicClockError(bool native) const {
    if (!ball->followingMusic || music == nullptr || !music->IsPlaying() || ball->endingRound)
        return std::nullopt;
    const float heard = native ? ::GetPlayingPosition() : music->nativeTime();
    const float expected =
        heard + (ValueOf(ball->roundCount) == 1
                     ? ValueOf(ball->musicDelay) / ListNoteDataAsset::GetScaleAtRound(0, -1)
                     : ball->PassedRoundTime);
    return double(ValueOf(ball->currentTime)) - double(expected);
}

// The first platform can speak for the rest because Build gives them one box size. A box 2 wide
// gives 1, the same limit the landing ray uses sideways.
float PlayScene::LandingHalfWidth() const {
    return platforms.empty() ? 0 : platforms.front()->pilarCollider.size.x * 0.5f;
}
