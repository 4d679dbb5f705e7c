#include "base/Math/Vector3.h"

void OrthoNormalize(Vector3f& a, Vector3f& b)
{
    const float lengthA = Magnitude(a);
    if (lengthA > 1e-5f)
        a /= lengthA;
    else
        a = Vector3f(1.0f, 0.0f, 0.0f);

    b -= a * Dot(a, b);
    const float lengthB = Magnitude(b);
    if (lengthB < 1e-5f)
        b = OrthoNormalVector(a);
    else
        b /= lengthB;
}

Vector3f OrthoNormalVector(const Vector3f& n)
{
    // Builds the perpendicular in the plane of the two largest components to stay
    // away from a near-zero length.
    if (std::fabs(n.z) > 0.70710677f)
    {
        const float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    const float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

Vector3f NormalizeRobust(const Vector3f& v, float& invOriginalLength)
{
    float c[3] = {v.x, v.y, v.z};
    float absC[3];
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(c[i]) < 1e-5f)
            c[i] = 0.0f;
        absC[i] = std::fabs(c[i]);
    }

    // Ties go to x, then y.
    int largest = 0;
    if (absC[1] > absC[0])
        largest = 1;
    if (absC[2] > absC[largest])
        largest = 2;

    const float m = absC[largest];
    if (m == 0.0f)
    {
        invOriginalLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    const int i1 = (largest + 1) % 3;
    const int i2 = (largest + 2) % 3;
    const float a = c[i1] / m;
    const float b = c[i2] / m;
    const float k = float(1.0 / std::sqrt(double(a) * a + double(b) * b + 1.0));

    Vector3f result;
    result[i1] = a * k;
    result[i2] = b * k;
    result[largest] = c[largest] < 0.0f ? -k : k;
    invOriginalLength = k / m;
    return result;
}
