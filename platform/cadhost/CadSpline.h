#pragma once
// A spline as the drawing stores it: degree, knot vector, control points and
// optional weights, evaluated as a true (rational) B-spline by de Boor's
// algorithm, never by its control polygon.
//
// Crossings with a spline are found by sampling every knot span densely,
// bracketing each sign change of the distance to the other curve and refining
// it by bisection to machine precision; touches without a sign change are
// found by minimising that distance between samples. Crossings are accurate
// to far better than 1e-6 drawing units; two closer than the merge tolerance
// of CadGeometry.h are one.

#include <vector>

#include "platform/cadhost/CadGeometry.h"

struct TCadSplineCurve {
    int Degree = 3;
    std::vector<double> Knots;
    std::vector<TCadPoint> ControlPoints;
    std::vector<double> Weights;   // empty: every weight is 1

    // Knots.size() == ControlPoints.size() + Degree + 1, with a non-empty domain.
    bool Valid() const;
    double FirstParam() const { return Knots[Degree]; }
    double LastParam() const { return Knots[ControlPoints.size()]; }
    TCadPoint Evaluate(double u) const;
    // Parameters of a dense sampling: Samples points inside every knot span.
    std::vector<double> SampleParams(int Samples) const;
    TCadBox Box() const;   // from a dense sampling of the curve itself

    // A clamped uniform knot vector for the given control points.
    static std::vector<double> ClampedKnots(int Degree, int ControlCount);
    // The cubic that runs through the fit points in their order, parameter
    // spaced by chord length over [0, 1]. A tangent of length 0 is not
    // given: that end follows the parabola through its three nearest points.
    // A given tangent sets the direction at its end, with the speed of the
    // whole chord length. Repeated consecutive points count once; fewer than
    // two distinct points (or any that is not finite) make no curve: the
    // result is then not Valid().
    static TCadSplineCurve ThroughFitPoints(const std::vector<TCadPoint>& Fit, const TCadPoint& StartTangent,
                                            const TCadPoint& EndTangent);
};

// Crossings of the spline with a piece: points (z taken on the spline) with
// their spline parameter in Params.
void IntersectSplinePiece(const TCadSplineCurve& S, const TCadPiece& P, double Eps, std::vector<TCadPoint>& Points,
                          std::vector<double>& Params);
// Crossings of two splines; Params are the first spline's parameters.
void IntersectSplineSpline(const TCadSplineCurve& A, const TCadSplineCurve& B, double Eps,
                           std::vector<TCadPoint>& Points, std::vector<double>& Params);
