/*
 * Starts a polygon set by appending one polygon to its list.
 */
#include "Code/Core/OZPolygonSet.h"

OZPolygonSet::OZPolygonSet(const OZPolygon& points)
{
    mPolygons.Append(points);
}
