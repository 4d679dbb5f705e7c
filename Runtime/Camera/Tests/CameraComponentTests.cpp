// The camera component's projections for other clip planes and its conversions between screen,
// world, viewport and camera points, on a recording device with a 1024 x 768 window.

#include "testing/render/RenderFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using Zemra::Camera;

namespace
{
void ExpectMatrixNear(const Matrix4x4f& got, const Matrix4x4f& expected, const std::string& what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-4f * std::max(1.0f, std::fabs(expected[i])))
            << what << " [" << i << "]";
}

void ExpectVectorNear(const Vector3f& got, const Vector3f& expected, const std::string& what)
{
    EXPECT_NEAR(got.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, expected.z, 1e-3f) << what;
}

} // namespace

TEST_F(RenderTest, ProjectionsForAnotherNearPlaneFollowTheParametersOrTheLastPlainExplicitFrustum)
{
    Camera* camera = NewCamera("c", 0); // 60 degrees, near 0.3, far 1000, aspect 4/3
    Matrix4x4f expected;
    expected.SetPerspective(60.0f, 4.0f / 3.0f, 2.0f, 1000.0f);
    ExpectMatrixNear(camera->GetProjectionWithNearPlane(2.0f), expected, "from the parameters");
    expected.SetPerspective(60.0f, 4.0f / 3.0f, 5.0f, 50.0f);
    ExpectMatrixNear(camera->GetImplicitProjection(5.0f, 50.0f), expected, "other near and far");
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(2.0f);
    expected.SetOrtho(-8.0f / 3.0f, 8.0f / 3.0f, -2.0f, 2.0f, 1.0f, 1000.0f);
    ExpectMatrixNear(camera->GetProjectionWithNearPlane(1.0f), expected, "orthographic");
    camera->SetOrthographic(false);

    // An oblique near plane (a term in row 2 of column 0 or 1) is no frustum to re-cut.
    Matrix4x4f oblique;
    oblique.SetFrustum(-4.0f, 4.0f, 4.0f, -4.0f, 1.0f, 100.0f);
    oblique.Get(2, 1) = 0.5f;
    camera->SetProjectionMatrix(oblique);
    ExpectMatrixNear(camera->GetProjectionMatrix(), oblique, "the oblique projection is used");
    expected.SetPerspective(60.0f, 4.0f / 3.0f, 2.0f, 1000.0f);
    ExpectMatrixNear(camera->GetProjectionWithNearPlane(2.0f), expected, "oblique: still the parameters");

    // An off-centre frustum is re-cut at the new near plane, out to the camera's far plane.
    Matrix4x4f offCentre;
    offCentre.SetFrustum(-1.0f, 3.0f, 2.0f, -1.0f, 1.0f, 100.0f);
    camera->SetProjectionMatrix(offCentre);
    expected.SetFrustum(-2.0f, 6.0f, 4.0f, -2.0f, 2.0f, 1000.0f);
    ExpectMatrixNear(camera->GetProjectionWithNearPlane(2.0f), expected, "re-cut explicit frustum");
    oblique.Get(2, 0) = 0.25f;
    camera->SetProjectionMatrix(oblique);
    ExpectMatrixNear(camera->GetProjectionWithNearPlane(2.0f), expected, "oblique: the frustum of before");

    camera->ResetProjectionMatrix();
    expected.SetPerspective(60.0f, 4.0f / 3.0f, 2.0f, 1000.0f);
    ExpectMatrixNear(camera->GetProjectionWithNearPlane(2.0f), expected, "after the reset");
}

TEST_F(RenderTest, ScreenViewportWorldAndCameraPointsConvertByTheCamerasProjection)
{
    Camera* camera = NewCamera("c", 0, Vector3f(1, 2, 3));
    camera->SetFov(90.0f);
    camera->SetAspect(1.0f);
    // Off-centre world points round-trip through the screen and the viewport.
    for (const Vector3f& point : {Vector3f(0, 0, 10), Vector3f(3, 4, 7), Vector3f(-2, 2.5f, 20)})
    {
        Vector3f screen, world;
        ASSERT_TRUE(camera->WorldToScreenPoint(point, screen));
        EXPECT_NEAR(screen.z, point.z - 3, 1e-3f) << "the distance in front of the camera";
        ASSERT_TRUE(camera->ScreenToWorldPoint(screen, world));
        ExpectVectorNear(world, point, "screen round trip");
        ExpectVectorNear(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(point)), point,
                         "viewport round trip");
    }
    ExpectVectorNear(camera->ScreenToViewportPoint(Vector3f(256, 576, 4)), Vector3f(0.25f, 0.75f, 4),
                     "screen to viewport");

    // Rays leave the near plane towards the point.
    const Vector3f corner(-5, 2 + 5.0f * 0.75f, 8);
    Vector3f screen;
    ASSERT_TRUE(camera->WorldToScreenPoint(corner, screen));
    const Ray ray = camera->ScreenPointToRay(screen);
    const Vector3f toCorner = Normalize(corner - Vector3f(1, 2, 3));
    ExpectVectorNear(ray.direction, toCorner, "perspective ray direction");
    EXPECT_NEAR(ray.origin.z, 3.3f, 1e-3f) << "on the near plane";

    // Camera points of the near plane: at its corner with 90 degrees and aspect 1, x = y = near.
    ExpectVectorNear(camera->ViewportToCameraPoint(Vector3f(1, 1, 0.3f)), Vector3f(0.3f, 0.3f, 0.3f),
                     "near-plane corner");
    ExpectVectorNear(camera->ViewportToCameraPoint(Vector3f(0.5f, 0.5f, 7)), Vector3f(0, 0, 7), "centre");

    // An explicit orthographic projection on a perspective camera: points move along the
    // parallel view rays, and rays run along the view axis.
    Matrix4x4f orthographic;
    orthographic.SetOrtho(-2.0f, 2.0f, -2.0f, 2.0f, 0.3f, 1000.0f);
    camera->SetProjectionMatrix(orthographic);
    Vector3f world;
    ASSERT_TRUE(camera->ScreenToWorldPoint(Vector3f(768, 384, 5), world));
    ExpectVectorNear(world, Vector3f(2, 2, 8), "orthographic unprojection");
    camera->SetOrthographic(true);
    const Ray parallel = camera->ScreenPointToRay(Vector3f(768, 384, 0));
    ExpectVectorNear(parallel.direction, Vector3f(0, 0, 1), "orthographic ray direction");
    ExpectVectorNear(parallel.origin, Vector3f(2, 2, 3.3f), "orthographic ray origin");
}

namespace
{
bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

// Cameras whose parameters are valid to store but degenerate to compute with: a conversion
// either fails (with (0, 0, 0)) or answers finite values, and never a NaN reported as a success.
TEST_F(RenderTest, DegenerateCamerasConvertToFailuresOrFiniteValuesNeverToNaN)
{
    struct Case
    {
        const char* what;
        bool orthographic;
        float fov, aspect, nearClip, farClip, size;
        Rectf viewport;
    };
    const Case cases[] = {
        {"field of view 0", false, 0.0f, 4.0f / 3.0f, 0.3f, 1000.0f, 5.0f, Rectf{0, 0, 1, 1}},
        {"field of view 180", false, 180.0f, 4.0f / 3.0f, 0.3f, 1000.0f, 5.0f, Rectf{0, 0, 1, 1}},
        {"aspect 0", false, 60.0f, 0.0f, 0.3f, 1000.0f, 5.0f, Rectf{0, 0, 1, 1}},
        {"near = far", false, 60.0f, 4.0f / 3.0f, 10.0f, 10.0f, 5.0f, Rectf{0, 0, 1, 1}},
        {"empty viewport", false, 60.0f, 4.0f / 3.0f, 0.3f, 1000.0f, 5.0f, Rectf{0.5f, 0, 0, 1}},
        {"orthographic size 0", true, 60.0f, 4.0f / 3.0f, 0.3f, 1000.0f, 0.0f, Rectf{0, 0, 1, 1}},
        {"orthographic near = far", true, 60.0f, 4.0f / 3.0f, 5.0f, 5.0f, 5.0f, Rectf{0, 0, 1, 1}},
        {"orthographic empty viewport", true, 60.0f, 4.0f / 3.0f, 0.3f, 1000.0f, 5.0f, Rectf{0, 0.5f, 1, 0}},
    };
    for (const Case& c : cases)
    {
        Camera* camera = NewCamera(c.what, 0, Vector3f(1, 2, 3));
        camera->SetOrthographic(c.orthographic);
        camera->SetFov(c.fov);
        camera->SetNear(c.nearClip);
        camera->SetFar(c.farClip);
        camera->SetOrthographicSize(c.size);
        camera->SetNormalizedViewportRect(c.viewport);
        camera->SetAspect(c.aspect);
        for (const Vector3f& screen : {Vector3f(512, 384, 10), Vector3f(0, 0, 10), Vector3f(100, 700, 0.5f)})
        {
            Vector3f world;
            if (camera->ScreenToWorldPoint(screen, world))
                EXPECT_TRUE(IsFinite(world)) << c.what << ": a screen point succeeds as NaN";
            else
                EXPECT_TRUE(world == Vector3f(0, 0, 0)) << c.what;
            const Ray ray = camera->ScreenPointToRay(screen);
            EXPECT_TRUE(IsFinite(ray.origin) && IsFinite(ray.direction)) << c.what << ": the ray";
        }
        for (const Vector3f& point : {Vector3f(1, 2, 13), Vector3f(4, -1, 50)})
        {
            Vector3f screen;
            if (camera->WorldToScreenPoint(point, screen))
                EXPECT_TRUE(IsFinite(screen)) << c.what << ": a world point succeeds as NaN";
            else
                EXPECT_TRUE(screen == Vector3f(0, 0, 0)) << c.what;
        }
        const float width = camera->GetFarPlaneWorldWidth();
        EXPECT_TRUE(std::isfinite(width)) << c.what << ": far plane width " << width;
    }
}
