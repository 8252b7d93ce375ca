// Trail meshes: the strip of quads through the path's points, and the life of a pooled mesh (in
// use until the ball has passed it, a new run or the end of the run).
#include <gtest/gtest.h>
#include <vector>

#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "gameplay/GenMesh.h"
#include "gameplay/PrefabPool.h"
#include "tests/support/FreshRuntime.h"

namespace {

class GenMeshTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        state = AssetRegistry::Get<GameStateAsset>("game.state");
        ballZ = AssetRegistry::Create<FloatAsset>("test.ball.z");
        engine::Templates::Register("Trail", [this](engine::GameObject& root) {
            auto* mesh = root.AddComponent<GenMesh>();
            mesh->gameState = state;
            mesh->ballZ = ballZ;
            mesh->radius = 0.5f;
        });
        holder = engine::GameObject::Create("PrefabPool");
        holder->SetActive(false);
        APool pool;
        pool.id = "GenMesh";
        pool.prefab = "Trail";
        pool.prewarm = 3;
        holder->AddComponent<PrefabPool>(std::vector<APool>{pool});
        holder->SetActive(true);
        engine::Engine::Step();
    }
    // A trail taken from the pool along the points, as a platform lays it out.
    GenMesh* Lay(const std::vector<glm::vec3>& points) {
        auto* mesh = PrefabPool::Get("GenMesh")->GetComponent<GenMesh>();
        mesh->inuse(true);
        mesh->InitMesh(points);
        return mesh;
    }
    bool Idle(GenMesh* mesh) const {
        return !mesh->inuse() && !mesh->gameObject().activeSelf() && mesh->gameObject().parent() == holder;
    }

    GameStateAsset* state = nullptr;
    FloatAsset* ballZ = nullptr;
    engine::GameObject* holder = nullptr;
};

TEST_F(GenMeshTest, AStripOfQuadsFollowsThePoints) {
    GenMesh* mesh = Lay({{0, 0, 0}, {0, 0, 1}, {1, 0, 3}});
    const GenMesh::Mesh& m = mesh->mesh;
    ASSERT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ((std::vector<glm::vec3>(m.vertices.begin(), m.vertices.begin() + 4)),
              (std::vector<glm::vec3>{{-0.5f, 0, 0}, {-0.5f, 0, 1}, {0.5f, 0, 1}, {0.5f, 0, 0}}));
    EXPECT_EQ(m.triangles, (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(m.uv[1], glm::vec2(0, 1));
    EXPECT_EQ(m.uv[3], glm::vec2(1, 0));
    for (const glm::vec3& n : m.normals)
        EXPECT_NEAR(glm::distance(n, glm::vec3(0, 1, 0)), 0.0f, 1e-5f); // facing up
    EXPECT_EQ(m.boundsMin, glm::vec3(-0.5f, 0, 0));
    EXPECT_EQ(m.boundsMax, glm::vec3(1.5f, 0, 3));
    EXPECT_EQ(mesh->vertices, m.vertices);

    mesh->InitMesh({{0, 0, 0}}); // one point: nothing to draw
    EXPECT_TRUE(mesh->mesh.vertices.empty());
}

TEST_F(GenMeshTest, AMeshInUseGoesBackWhenPassedAtANewRunOrAtTheEnd) {
    GenMesh* passed = Lay({{0, 0, 0}, {0, 0, 5}});
    ballZ->Value(14.9f);
    engine::Engine::Step();
    EXPECT_TRUE(passed->inuse()); // 9.9 beyond the last point
    ballZ->Value(15.1f);
    engine::Engine::Step();
    EXPECT_TRUE(Idle(passed));
    EXPECT_EQ(passed->transform().position(), glm::vec3(1000, 1000, 0));

    ballZ->Value(0);
    GenMesh* a = Lay({{0, 0, 0}, {0, 0, 5}});
    GenMesh* b = Lay({{0, 0, 10}, {0, 0, 15}});
    a->inuse(true);                       // marked twice, listed once
    GenMesh::shared().ReturnAll.Invoke(); // a new run
    EXPECT_TRUE(Idle(a));
    EXPECT_TRUE(Idle(b));
    EXPECT_EQ(GenMesh::shared().ReturnAll.Count(), 0);

    GenMesh* c = Lay({{0, 0, 0}, {0, 0, 5}});
    state->Value(GameState::End);
    EXPECT_TRUE(Idle(c));
    EXPECT_EQ(PrefabPool::Api()->handedOutCount(), 0u);
}

} // namespace
