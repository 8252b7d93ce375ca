// Cost of one song-list frame while the list glides through 10,000 cards (goal: under 10 µs):
// the scroll area moves its content, the binding turns the scroll position into the first
// visible card, and the ring of 12 cards redraws the ones that got a new song (title, best
// score and stars as texts, the card moved to its slot). The clock is simulated at 60 fps.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

#include "catalog/RecycleView.h"
#include "catalog/RecycleView_ScrollRect.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollArea.h"

using namespace engine;

namespace {

constexpr int songs = 10000;
constexpr int ring = 12;
constexpr float cardHeight = 240;

// What a song card does when it is handed another song: move to its row and show its texts.
class BenchCard : public Component, public IRecycleItem {
public:
    const std::vector<std::string>* titles = nullptr;
    Label* title = nullptr;
    Label* score = nullptr;
    int redraws = 0;
    void Reset(int index) override {
        ++redraws;
        GetComponent<RectTransform>()->anchoredPosition({0, -cardHeight * (float(index) + 0.5f)});
        title->text((*titles)[size_t(index % songs)]);
        score->text(std::to_string(index * 7 % 1000) + " pts");
    }
};

Label* AddLabel(GameObject* parent, const char* name) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->Stretch();
    return rt->gameObject().AddComponent<Label>();
}

void BM_SongListScrollFrame(benchmark::State& state) {
    Runtime::Reset();
    Time::UseSimulatedClock();
    HeadlessInput input;
    Input::SetSource(&input);
    input.SetScreen(540, 960, 160);
    std::vector<std::string> titles;
    for (int i = 0; i < songs; ++i)
        titles.push_back("Song number " + std::to_string(i));

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto* list = GameObject::Create("List", canvas)->AddComponent<RectTransform>();
    list->Stretch();
    list->gameObject().AddComponent<Image>();
    auto* area = list->gameObject().AddComponent<ScrollArea>();
    area->horizontal = false;
    list->clipsChildren = true;
    auto* content = GameObject::Create("Content", &list->gameObject())->AddComponent<RectTransform>();
    content->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {1000, 100}, {0.5f, 1.0f});
    area->content(content);

    auto* view = list->gameObject().AddComponent<RecycleView>();
    auto* bind = list->gameObject().AddComponent<RecycleView_ScrollRect>();
    bind->view = view;
    bind->scrollRect = area;
    bind->Viewport = list;
    bind->Content = content;
    bind->totalItem.constValue = songs;
    bind->itemHeight.constValue = cardHeight;
    bind->OnDisable();
    bind->OnEnable();
    bind->Init(ring);
    std::vector<BenchCard*> cards;
    for (int i = 0; i < ring; ++i) {
        auto* rt = GameObject::Create("Card", &content->gameObject())->AddComponent<RectTransform>();
        rt->Place({0.5f, 1.0f}, {0, 0}, {1000, cardHeight - 10});
        rt->gameObject().AddComponent<Image>();
        auto* card = rt->gameObject().AddComponent<BenchCard>();
        card->titles = &titles;
        card->title = AddLabel(&rt->gameObject(), "Title");
        card->score = AddLabel(&rt->gameObject(), "Score");
        view->pool[size_t(i)].go = &rt->gameObject();
        cards.push_back(card);
    }
    view->Refresh(true);
    Engine::Step();

    for (auto _ : state) {
        // Gliding down at 3,000 units a second (a card every few frames); back to the top near
        // the end.
        if (view->itemPosition() > songs - 20) area->verticalNormalizedPosition(1.0f);
        area->velocity({0, 3000});
        Engine::Step();
    }
    int redraws = 0;
    for (const BenchCard* c : cards)
        redraws += c->redraws;
    state.counters["cards_redrawn_per_frame"] = double(redraws - ring) / double(state.iterations());
    // A card gets a new song every few frames: a long run without one scrolled nothing.
    if (state.iterations() >= 20 && redraws <= ring) state.SkipWithError("the list never recycled a card");
    Input::SetSource(nullptr);
    Runtime::Reset();
}
BENCHMARK(BM_SongListScrollFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
