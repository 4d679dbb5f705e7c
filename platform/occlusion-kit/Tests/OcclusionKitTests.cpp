#include "platform/occlusion-kit/OcclusionKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace OcclusionKit;

namespace
{
Box MakeBox(float x0, float y0, float z0, float x1, float y1, float z1)
{
    Box box;
    box.min[0] = x0, box.min[1] = y0, box.min[2] = z0;
    box.max[0] = x1, box.max[1] = y1, box.max[2] = z1;
    return box;
}

// A camera at `position` looking along +z (60 degree field of view, square, 0.3 to 100).
QueryCamera LookAlongZ(float x, float y, float z)
{
    const float f = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f), n = 0.3f, far = 100.0f;
    // Eye space looks down -z, so world +z is eye -z: eye = (x - px, y - py, -(z - pz)).
    float projection[16] = {
        f, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + n) / (n - far), -1, 0, 0, 2 * far * n / (n - far), 0};
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, -x, -y, z, 1};
    QueryCamera camera;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += projection[r + 4 * k] * view[k + 4 * c];
            camera.worldToClip[r + 4 * c] = sum;
        }
    camera.position[0] = x, camera.position[1] = y, camera.position[2] = z;
    return camera;
}

// A 20 x 4 x 10 room split at z = 5 by a wall (0.5 thick) with a doorway at x 9..11, y 0..3
// when `door` is set; the user indices are the objects' order.
struct Room
{
    enum
    {
        kFront,  // a crate in front of the wall
        kBehind, // a crate behind the wall, straight ahead through the doorway
        kAside,  // a crate behind the wall, in view but left of the doorway
        kWalls
    };
    BakeInput input;
    std::unique_ptr<VisibilityData> data;

    explicit Room(bool door)
    {
        input.viewVolumes = {MakeBox(0, 0, 0, 20, 4, 10)};
        input.objects = {{MakeBox(9.5f, 0, 2.5f, 10.5f, 1, 3.5f), kFront},
                         {MakeBox(9.5f, 0, 8, 10.5f, 1, 9), kBehind},
                         {MakeBox(6, 0, 8, 7, 1, 9), kAside}};
        if (door)
        {
            input.objects.push_back({MakeBox(0, 0, 5, 9, 4, 5.5f), kWalls});
            input.objects.push_back({MakeBox(11, 0, 5, 20, 4, 5.5f), kWalls + 1});
            input.objects.push_back({MakeBox(9, 3, 5, 11, 4, 5.5f), kWalls + 2});
            input.portals = {{MakeBox(9, 0, 5, 11, 3, 5.5f), 7}};
        }
        else
            input.objects.push_back({MakeBox(0, 0, 5, 20, 4, 5.5f), kWalls});
        const BakeResult baked = Bake(input);
        EXPECT_EQ(baked.error, "");
        EXPECT_EQ(VisibilityData::Load(baked.bytes.data(), baked.bytes.size(), data), LoadStatus::Loaded);
    }

    // The walk from the camera, every gate open.
    Visibility Walk(const QueryCamera& camera) const
    {
        Query query(*data, 102400);
        Visibility visibility;
        EXPECT_EQ(query.QueryVisibility(camera, kQueryFlagFrustum, visibility), kQueryOk);
        return visibility;
    }

    std::vector<int32_t> Visible(const QueryCamera& camera, const uint32_t* gates = nullptr) const
    {
        Query query(*data, 102400);
        query.SetGateStates(gates);
        Visibility visibility;
        EXPECT_EQ(query.QueryVisibility(camera, kQueryFlagFrustum, visibility), kQueryOk);
        std::vector<int32_t> users;
        for (int32_t object : visibility.GetVisibleObjects())
            users.push_back(data->GetObjectUserIndex(object));
        return users;
    }
};

using Users = std::vector<int32_t>;
} // namespace

TEST(OcclusionKitTest, AWallHidesWhatIsBehindItFromACameraInFront)
{
    Room room(false);
    EXPECT_EQ(room.Visible(LookAlongZ(10, 2, 0.5f)), (Users{Room::kFront, Room::kWalls}));
    // Past the wall the crate ahead shows; the wall and the front crate are behind the camera.
    EXPECT_EQ(room.Visible(LookAlongZ(10, 2, 6)), (Users{Room::kBehind}));
    // From outside the baked space only the frustum counts.
    EXPECT_EQ(room.Visible(LookAlongZ(10, 2, -5)),
              (Users{Room::kFront, Room::kBehind, Room::kAside, Room::kWalls}));
}

TEST(OcclusionKitTest, AnOpenDoorShowsOnlyWhatItsOpeningFramesAndAClosedOneNothing)
{
    Room room(true);
    ASSERT_EQ(room.data->GetGateCount(), 1);
    EXPECT_EQ(room.data->GetGateUserIndex(0), 7);
    EXPECT_EQ(room.data->GetGateStateWords(), 1u);
    const QueryCamera camera = LookAlongZ(10, 2, 0.5f);
    const uint32_t open = 1, closed = 0;
    EXPECT_EQ(room.Visible(camera, &open), (Users{Room::kFront, Room::kBehind, 3, 4, 5}));
    EXPECT_EQ(room.Visible(camera, nullptr), (Users{Room::kFront, Room::kBehind, 3, 4, 5}));
    EXPECT_EQ(room.Visible(camera, &closed), (Users{Room::kFront, 3, 4, 5}));
}

TEST(OcclusionKitTest, BoxesThatWereNotBakedAreTestedAgainstTheReachedCells)
{
    Room room(false);
    Query query(*room.data, 102400);
    Visibility visibility;
    ASSERT_EQ(query.QueryVisibility(LookAlongZ(10, 2, 0.5f), kQueryFlagFrustum, visibility), kQueryOk);
    EXPECT_TRUE(visibility.HasStartCell());
    EXPECT_TRUE(visibility.IsBoxVisible(MakeBox(11, 1, 3, 12, 2, 4)));
    EXPECT_FALSE(visibility.IsBoxVisible(MakeBox(11, 1, 7, 12, 2, 8)));
    // Behind the camera, and reaching out of the baked space beyond the far wall.
    EXPECT_FALSE(visibility.IsBoxVisible(MakeBox(11, 1, -3, 12, 2, -2)));
    EXPECT_TRUE(visibility.IsBoxVisible(MakeBox(11, 1, 8, 12, 2, 40)));
}

TEST(OcclusionKitTest, AWalkLongerThanItsWorkAreaFails)
{
    Room room(true);
    Query query(*room.data, 32);
    Visibility visibility;
    EXPECT_EQ(query.QueryVisibility(LookAlongZ(10, 2, 0.5f), kQueryFlagFrustum, visibility), kQueryFailed);
}

TEST(OcclusionKitTest, ShadowCastersAreThoseWhoseShadowReachesAVisibleReceiver)
{
    Room room(false);
    Query query(*room.data, 102400);
    Visibility visibility;
    ASSERT_EQ(query.QueryVisibility(LookAlongZ(10, 2, 0.5f), kQueryFlagFrustum, visibility), kQueryOk);
    // Light from straight above: a box over the visible front crate casts on it, one over the
    // hidden crate behind the wall on nothing seen.
    const Box boxes[] = {MakeBox(9.8f, 3, 2.8f, 10.2f, 3.5f, 3.2f), MakeBox(9.8f, 3, 8.2f, 10.2f, 3.5f, 8.6f),
                         MakeBox(15, 0, 1, 16, 1, 2)};
    const int32_t receivers[] = {2};
    ShadowCasterInput input;
    input.lightDirection[0] = 0, input.lightDirection[1] = 1, input.lightDirection[2] = 0;
    input.boxes = boxes;
    input.boxCount = 3;
    input.receivers = receivers;
    input.receiverCount = 1;
    std::vector<int32_t> staticCasters, dynamicCasters;
    CullShadowCasters(*room.data, visibility, input, staticCasters, dynamicCasters);
    EXPECT_EQ(dynamicCasters, (std::vector<int32_t>{0, 2}));
    // Visible objects shade themselves; the crates behind the wall cast on nothing seen.
    std::vector<int32_t> users;
    for (int32_t object : staticCasters)
        users.push_back(room.data->GetObjectUserIndex(object));
    EXPECT_EQ(users, (Users{Room::kFront, Room::kWalls}));
}

TEST(OcclusionKitTest, TheStoredFormIsCheckedBeforeUse)
{
    Room room(true);
    const std::vector<uint8_t>& bytes = room.data->GetBytes();
    std::unique_ptr<VisibilityData> data;
    // Every truncation is refused.
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_EQ(VisibilityData::Load(bytes.data(), length, data), LoadStatus::Invalid) << length;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_EQ(VisibilityData::Load(longer.data(), longer.size(), data), LoadStatus::Invalid);
    std::vector<uint8_t> other = bytes;
    other[4] = 2;
    EXPECT_EQ(VisibilityData::Load(other.data(), other.size(), data), LoadStatus::Outdated);
    EXPECT_EQ(data, nullptr);
    // The gate's first cell (after the header, the gate's user index, box and cell count)
    // pointing past the cells.
    std::vector<uint8_t> badCell = bytes;
    const size_t firstGateCell = 4 + 4 + 12 + 4 + 12 + 4 + 4 + 4 + 24 + 4;
    const uint32_t past = 1000;
    std::memcpy(&badCell[firstGateCell], &past, 4);
    EXPECT_EQ(VisibilityData::Load(badCell.data(), badCell.size(), data), LoadStatus::Invalid);
    EXPECT_EQ(VisibilityData::Load(bytes.data(), bytes.size(), data), LoadStatus::Loaded);
    EXPECT_EQ(data->GetObjectCount(), 6);
}

TEST(OcclusionKitTest, BakingRefusesWhatIsNotASpace)
{
    BakeInput empty;
    EXPECT_NE(Bake(empty).error, "");
    BakeInput inverted;
    inverted.viewVolumes = {MakeBox(1, 1, 1, 0, 2, 2)};
    EXPECT_NE(Bake(inverted).error, "");
    BakeInput flat;
    flat.viewVolumes = {MakeBox(0, 0, 0, 0, 0, 0)};
    EXPECT_NE(Bake(flat).error, "");
    BakeInput notANumber;
    notANumber.objects = {{MakeBox(0, 0, 0, NAN, 1, 1), 0}};
    EXPECT_NE(Bake(notANumber).error, "");
}

namespace
{
// A hand-written stored form of a 2 x 1 x 1 grid: voxel 0 in cell 0, voxel 1 a gate into it,
// one object in cell 0; each field can be set to a value at or past its limit.
struct StoredForm
{
    uint32_t size[3] = {2, 1, 1};
    uint32_t cellCount = 1;
    uint32_t gateCell = 0;
    uint32_t objectCell = 0;
    std::vector<std::pair<uint32_t, uint32_t>> runs = {{1, 1}, {1, kGateVoxel}};

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out = {'Z', 'O', 'C', 'D'};
        const auto put = [&out](auto value)
        {
            const auto* p = reinterpret_cast<const uint8_t*>(&value);
            out.insert(out.end(), p, p + sizeof(value));
        };
        const auto putBox = [&put]
        {
            for (int i = 0; i < 3; ++i)
                put(0.0f);
            for (int i = 0; i < 3; ++i)
                put(1.0f);
        };
        put(uint32_t(1));
        for (int i = 0; i < 3; ++i)
            put(0.0f);
        put(1.0f);
        for (uint32_t v : size)
            put(v);
        put(cellCount);
        put(uint32_t(1));
        put(int32_t(0)), putBox(), put(uint32_t(1)), put(gateCell);
        put(uint32_t(1));
        put(int32_t(0)), putBox(), put(uint32_t(1)), put(objectCell);
        put(uint32_t(runs.size()));
        for (const auto& [length, value] : runs)
            put(length), put(value);
        return out;
    }
};
} // namespace

TEST(OcclusionKitTest, TheStoredFormsIndicesAndSizesAreCheckedAtTheirLimits)
{
    struct Case
    {
        const char* what;
        StoredForm form;
        LoadStatus expected;
    };
    const auto with = [](auto change)
    {
        StoredForm form;
        change(form);
        return form;
    };
    const Case cases[] = {
        {"as written", StoredForm{}, LoadStatus::Loaded},
        {"a gate's cell is the cell count", with([](StoredForm& f) { f.gateCell = 1; }), LoadStatus::Invalid},
        {"an object's cell is the cell count", with([](StoredForm& f) { f.objectCell = 1; }),
         LoadStatus::Invalid},
        {"as many cells as voxels", with([](StoredForm& f) { f.cellCount = 2; }), LoadStatus::Loaded},
        {"more cells than voxels", with([](StoredForm& f) { f.cellCount = 3; }), LoadStatus::Invalid},
        {"a voxel of the last cell", with([](StoredForm& f) { f.cellCount = 2, f.runs[0].second = 2; }),
         LoadStatus::Loaded},
        {"a voxel past the last cell", with([](StoredForm& f) { f.runs[0].second = 2; }),
         LoadStatus::Invalid},
        {"a voxel of the gate count", with([](StoredForm& f) { f.runs[1].second = kGateVoxel | 1; }),
         LoadStatus::Invalid},
        {"a run past the grid",
         with(
             [](StoredForm& f) {
                 f.runs = {{1, 1}, {2, kGateVoxel}};
             }),
         LoadStatus::Invalid},
        {"a side of 4096 voxels",
         with(
             [](StoredForm& f) {
                 f.size[0] = 4096, f.runs = {{4095, 1}, {1, kGateVoxel}};
             }),
         LoadStatus::Loaded},
        {"a side of 4097 voxels",
         with(
             [](StoredForm& f) {
                 f.size[0] = 4097, f.runs = {{4096, 1}, {1, kGateVoxel}};
             }),
         LoadStatus::Invalid},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = c.form.Bytes();
        std::unique_ptr<VisibilityData> data;
        EXPECT_EQ(VisibilityData::Load(bytes.data(), bytes.size(), data), c.expected) << c.what;
        EXPECT_EQ(data != nullptr, c.expected == LoadStatus::Loaded) << c.what;
    }
}

TEST(OcclusionKitTest, TheGridsFarFacesBoundTheCellsACameraOrABoxCanBeIn)
{
    Room room(false);
    // Within a voxel past the far wall and past the ceiling the camera has no cell.
    for (const QueryCamera& camera :
         {LookAlongZ(10, 2, 10.2f), LookAlongZ(10, 4.2f, 2), LookAlongZ(20.2f, 2, 2)})
        EXPECT_FALSE(room.Walk(camera).HasStartCell()) << camera.position[0] << " " << camera.position[1];
    const Visibility visibility = room.Walk(LookAlongZ(10, 2, 0.5f));
    ASSERT_TRUE(visibility.HasStartCell());
    // A box reaching a little past the far wall is tested by the frustum alone.
    EXPECT_TRUE(visibility.IsBoxVisible(MakeBox(11, 1, 8, 12, 2, 10.2f)));
    EXPECT_FALSE(visibility.IsBoxVisible(MakeBox(11, 1, 8, 12, 2, 9.8f)));
}

TEST(OcclusionKitTest, ABoxInsideASolidRendererTakesTheCellsBesideIt)
{
    Room room(false);
    const Visibility visibility = room.Walk(LookAlongZ(10, 2, 0.5f));
    // Boxes in the corners of the crate behind the wall (0.5 voxels: the crate fills two
    // voxels along each axis): the free voxels beside the low corner and beside the high one
    // are of the hidden cell, while a box in the crate in front is seen from its own cell.
    EXPECT_FALSE(visibility.IsBoxVisible(MakeBox(9.55f, 0.1f, 8.05f, 9.7f, 0.2f, 8.2f)));
    EXPECT_FALSE(visibility.IsBoxVisible(MakeBox(10.3f, 0.8f, 8.8f, 10.45f, 0.9f, 8.95f)));
    EXPECT_TRUE(visibility.IsBoxVisible(MakeBox(10.3f, 0.8f, 3.3f, 10.45f, 0.9f, 3.45f)));
}

TEST(OcclusionKitTest, PlanesBeyondTheFrustumCullObjectsAndStopTheWalk)
{
    Room room(true);
    Query query(*room.data, 102400);
    Visibility visibility;
    struct Case
    {
        const char* what;
        float plane[4];
        Users visible;
        bool boxBehindDoor;
    };
    const Case cases[] = {
        {"keeping z >= 4", {0, 0, 1, -4}, Users{Room::kBehind, 3, 4, 5}, true},
        {"keeping z <= 4.9", {0, 0, -1, 4.9f}, Users{Room::kFront}, false},
        {"keeping x >= 9.8", {1, 0, 0, -9.8f}, Users{Room::kFront, Room::kBehind, 4, 5}, true},
        {"keeping x <= 10.2", {-1, 0, 0, 10.2f}, Users{Room::kFront, Room::kBehind, 3, 5}, true},
    };
    for (const Case& c : cases)
    {
        QueryCamera camera = LookAlongZ(10, 2, 0.5f);
        // Planes keeping everything in the first slots, so the last of the four is the one tested.
        for (int i = 0; i < 3; ++i)
        {
            camera.extraPlanes[i][1] = 1.0f;
            camera.extraPlanes[i][3] = 1.0f;
        }
        std::memcpy(camera.extraPlanes[3], c.plane, sizeof(c.plane));
        camera.extraPlaneCount = 4;
        ASSERT_EQ(query.QueryVisibility(camera, kQueryFlagFrustum, visibility), kQueryOk) << c.what;
        Users users;
        for (int32_t object : visibility.GetVisibleObjects())
            users.push_back(room.data->GetObjectUserIndex(object));
        EXPECT_EQ(users, c.visible) << c.what;
        // A box not baked is tested against the cells the walk reached.
        EXPECT_EQ(visibility.IsBoxVisible(MakeBox(9.6f, 1, 7, 10.4f, 2, 8)), c.boxBehindDoor) << c.what;
    }
}

TEST(OcclusionKitTest, ARoomSeenThroughTwoDoorwaysShowsWhatIsBehindEach)
{
    enum
    {
        kLeft,
        kRight,
        kWalls
    };
    // The wall at z 5 with doorways at x 7.5..9 and 11..12.5, a crate behind each; the
    // doorways are given in both orders, as the cell behind is reached through either first.
    const BakePortal left{MakeBox(7.5f, 0, 5, 9, 3, 5.5f), 0}, right{MakeBox(11, 0, 5, 12.5f, 3, 5.5f), 1};
    for (const std::vector<BakePortal>& portals : {std::vector<BakePortal>{left, right}, {right, left}})
    {
        BakeInput input;
        input.viewVolumes = {MakeBox(0, 0, 0, 20, 4, 10)};
        input.objects = {
            {MakeBox(6, 0, 8, 7.5f, 1, 9), kLeft},       {MakeBox(12.5f, 0, 8, 14, 1, 9), kRight},
            {MakeBox(0, 0, 5, 7.5f, 4, 5.5f), kWalls},   {MakeBox(9, 0, 5, 11, 4, 5.5f), kWalls},
            {MakeBox(12.5f, 0, 5, 20, 4, 5.5f), kWalls}, {MakeBox(7.5f, 3, 5, 9, 4, 5.5f), kWalls},
            {MakeBox(11, 3, 5, 12.5f, 4, 5.5f), kWalls}};
        input.portals = portals;
        const BakeResult baked = Bake(input);
        ASSERT_EQ(baked.error, "");
        std::unique_ptr<VisibilityData> data;
        ASSERT_EQ(VisibilityData::Load(baked.bytes.data(), baked.bytes.size(), data), LoadStatus::Loaded);
        Query query(*data, 102400);
        Visibility visibility;
        ASSERT_EQ(query.QueryVisibility(LookAlongZ(10, 2, 0.5f), kQueryFlagFrustum, visibility), kQueryOk);
        Users users;
        for (int32_t object : visibility.GetVisibleObjects())
            users.push_back(data->GetObjectUserIndex(object));
        EXPECT_EQ(users, (Users{kLeft, kRight, kWalls, kWalls, kWalls, kWalls, kWalls}))
            << "first doorway " << portals[0].userIndex;
    }
}

TEST(OcclusionKitTest, ShadowsAreSweptAwayFromTheLightAndReceiversOutsideTheBoxesIgnored)
{
    Room room(false);
    const Visibility visibility = room.Walk(LookAlongZ(10, 2, 0.5f));
    // Light from above and +x: a box above and right of the visible front crate shades it, one
    // above and left of it shades nothing; receiver 2 is past the boxes given.
    const Box boxes[] = {MakeBox(11.2f, 3, 2.8f, 11.8f, 3.5f, 3.2f),
                         MakeBox(8.2f, 3, 2.8f, 8.8f, 3.5f, 3.2f)};
    const int32_t receivers[] = {2, -1};
    ShadowCasterInput input;
    input.lightDirection[0] = 0.7071f, input.lightDirection[1] = 0.7071f, input.lightDirection[2] = 0;
    input.boxes = boxes;
    input.boxCount = 2;
    input.receivers = receivers;
    input.receiverCount = 2;
    std::vector<int32_t> staticCasters, dynamicCasters;
    CullShadowCasters(*room.data, visibility, input, staticCasters, dynamicCasters);
    EXPECT_EQ(dynamicCasters, (std::vector<int32_t>{0}));
}

TEST(OcclusionKitTest, TheGridSpansEveryViewVolumeInVoxelsOfTheThinnestSolidRenderer)
{
    struct Case
    {
        const char* what;
        std::vector<BakeObject> objects;
        float voxelSize;
        float expected;
    };
    const Case cases[] = {
        {"the thinnest extent", {{MakeBox(1, 0, 1, 2, 1, 1.5f), 0}, {MakeBox(3, 0, 3, 4, 2, 5), 1}}, 0, 0.5f},
        {"a flat quad aside", {{MakeBox(1, 0, 1, 3, 2, 1), 0}, {MakeBox(3, 0, 3, 4, 2, 5), 1}}, 0, 1},
        {"the size given", {{MakeBox(1, 0, 1, 2, 1, 1.5f), 0}}, 0.25f, 0.25f},
        {"at most 128 voxels a side", {{MakeBox(1, 0, 1, 2, 1, 1.5f), 0}}, 0.01f, 20.0f / 128},
    };
    for (const Case& c : cases)
    {
        BakeInput input;
        // Two rooms side by side: the grid covers both.
        input.viewVolumes = {MakeBox(0, 0, 0, 8, 4, 10), MakeBox(12, 0, 0, 20, 4, 10)};
        input.objects = c.objects;
        input.voxelSize = c.voxelSize;
        const BakeResult baked = Bake(input);
        ASSERT_EQ(baked.error, "") << c.what;
        float voxel = 0;
        std::memcpy(&voxel, &baked.bytes[20], 4);
        EXPECT_FLOAT_EQ(voxel, c.expected) << c.what;
        std::unique_ptr<VisibilityData> data;
        ASSERT_EQ(VisibilityData::Load(baked.bytes.data(), baked.bytes.size(), data), LoadStatus::Loaded);
        Query query(*data, 1 << 20);
        Visibility visibility;
        ASSERT_EQ(query.QueryVisibility(LookAlongZ(18, 2, 2), kQueryFlagFrustum, visibility), kQueryOk);
        EXPECT_TRUE(visibility.HasStartCell()) << c.what;
    }
}
