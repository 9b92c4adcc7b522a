// The built-in model's processes, derivatives and discrete updates over plain value
// arrays. Every formula keeps the model's own order of operations (left to right, as the
// model writes it), because runs are compared number by number with other builds of the
// model; do not regroup products or sums here.
#include <cmath>
#include <numbers>

#include "equations/equation_indices.h"
#include "equations/process_equations.h"
#include "model/calculate.h"
#include "model/fpfault.h"

namespace fex {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double twoPi = 2.0 * std::numbers::pi;
// Earth's axial tilt, 23.454 degrees, in radians at full double precision.
constexpr double tiltRadians = 23.454 * std::numbers::pi / 180.0;
// The largest 32-bit signed integer. Whole exponents up to this size are handled by
// multiplication, larger ones by the logarithm.
constexpr double maxWholeExponent = 2147483647.0;

// If either value is NaN the comparison is false and b is returned.
double Min(double a, double b) { return a < b ? a : b; }

// Multiplies |e| times and inverts at the end for a negative e: 2 to the power -3 is 1 / (2 * 2 *
// 2) = 0.125. The exponent must be whole, because the loop counts in ones and the sign depends on
// whether it is odd. Repeated multiplication rounds differently from std::pow, so swapping one for
// the other would change results.
double WholePower(double b, double e) {
    const double n = std::fabs(e);
    double r;
    // Powers of 1 and -1 keep their magnitude, so the loop would never settle early and would run
    // its full count. Only the parity of the exponent matters: -1 to the power 3 is -1.
    if (std::fabs(b) == 1.0) {
        r = (b < 0.0 && std::fmod(n, 2.0) == 1.0) ? -1.0 : 1.0;
    } else {
        r = 1.0;
        double done = 0.0;
        while (done < n) {
            r *= b;
            done += 1.0;
            // Once the product is 0, infinite or NaN only its sign can still change.
            if (r == 0.0 || std::isinf(r) || std::isnan(r)) {
                // Each factor still to come would flip the sign of a negative base's product, so
                // an odd number left flips it once. With b = -1e200 and n = 3, the second product
                // is +infinity, one factor is left, and the result is -infinity.
                if (b < 0.0 && std::fmod(n - done, 2.0) == 1.0) r = -r;
                break;
            }
        }
    }
    return e < 0.0 ? 1.0 / r : r;
}

}  // namespace

// The order of the cases sets the rules. Exponent 0 gives 1 even for base 0, and base 0 with a
// positive exponent gives 0 without a logarithm. Whole exponents accept negative bases. Everything
// else goes through exp and log, where a negative base yields NaN and raises the invalid-operation
// flag.
double Power(double b, double e) {
    if (e == 0.0) return 1.0;
    if (b == 0.0 && e > 0.0) return 0.0;
    if (std::trunc(e) == e && std::fabs(e) <= maxWholeExponent) return WholePower(b, e);
    return std::exp(e * std::log(b));
}

// A temperature response that is 1 at T = Topt, where the base is 1 and the exponential is exp(0),
// and 0 from Tmax upwards. The early return also keeps a negative base away from Power, whose
// exponent need not be whole here. Topt has to lie below Tmax, as their difference is the divisor.
double H(double T, double Tmax, double Topt, double g) {
    if (T >= Tmax) return 0.0;
    return Power((Tmax - T) / (Tmax - Topt), (Tmax - Topt) * g) * std::exp((T - Topt) * g);
}

// `check` runs after each formula, in the order of computation: it does nothing on the
// fast path and finds the first fault when an evaluation that raised several is replayed.
// A formula without a check of its own shares the next one's.
template <bool PsTemperatureFactor, class Check>
void EvaluateSteps(double* drivers, const double* params, double* states, const bool* hold, double time,
                   double* processes, bool discrete, const EquationSettings& settings, Check& check) {
    namespace st = ix::st;
    namespace dv = ix::dv;
    namespace pa = ix::pa;
    namespace pr = ix::pr;

    // Set-up: the values read here stand for the whole evaluation, whatever is written
    // into the arrays later on.
    const double Ca = drivers[dv::Ca], Tamax = drivers[dv::Tamax], Tamin = drivers[dv::Tamin],
                 Ts = drivers[dv::Ts], Ppt = drivers[dv::Ppt], II = drivers[dv::II],
                 DNH4driver = drivers[dv::DNH4], DNO3 = drivers[dv::DNO3],
                 DlambdaCF = drivers[dv::DlambdaCF], DlambdaCSW = drivers[dv::DlambdaCSW],
                 DlambdaCHW = drivers[dv::DlambdaCHW], DlambdaCR = drivers[dv::DlambdaCR],
                 DlambdaNF = drivers[dv::DlambdaNF], DlambdaNSW = drivers[dv::DlambdaNSW],
                 DlambdaNHW = drivers[dv::DlambdaNHW], DlambdaNR = drivers[dv::DlambdaNR],
                 DDNH4 = drivers[dv::DDNH4], DUnfix = drivers[dv::DUnfix];

    const double Cf = states[st::Cf], Csw = states[st::Csw], Chw = states[st::Chw], Cr = states[st::Cr],
                 Nf = states[st::Nf], Nsw = states[st::Nsw], Nhw = states[st::Nhw], Nr = states[st::Nr],
                 Cl = states[st::Cl], Nl = states[st::Nl], Cs = states[st::Cs], Ce = states[st::Ce],
                 Ci = states[st::Ci], Ch = states[st::Ch], Na = states[st::Na], Nh = states[st::Nh],
                 Nnh4 = states[st::Nnh4], Nno3 = states[st::Nno3], Wr = states[st::Wr], Wg = states[st::Wg],
                 Ws = states[st::Ws], Laieos = states[st::Laieos], Jday = states[st::Jday],
                 DDa = states[st::DDa], DDs = states[st::DDs], qUnT = states[st::qUnT],
                 PptT = states[st::PptT], PptIT = states[st::PptIT], QwT = states[st::QwT],
                 DnT = states[st::DnT], Jdfs = states[st::Jdfs], Jdws = states[st::Jdws],
                 Jdrs = states[st::Jdrs];

    const double Deltad = params[pa::Deltad], Tas = params[pa::Tas], bIf = params[pa::bIf],
                 bIsw = params[pa::bIsw], Womega = params[pa::Womega], Wf = params[pa::Wf],
                 PsiOmega = params[pa::PsiOmega], Psif = params[pa::Psif], alphaT = params[pa::alphaT],
                 gAW = params[pa::gAW], rhot = params[pa::rhot], alphas = params[pa::alphas],
                 gammat = params[pa::gammat], alphaD = params[pa::alphaD], alphaQ = params[pa::alphaQ],
                 rhoS = params[pa::rhoS], z = params[pa::z], Vsnh4max = params[pa::Vsnh4max],
                 etaNH4 = params[pa::etaNH4], Vsno3max = params[pa::Vsno3max], etaNO3 = params[pa::etaNO3],
                 bcsw1 = params[pa::bcsw1], bcsw2 = params[pa::bcsw2], omegaS = params[pa::omegaS],
                 mF = params[pa::mF], aNf = params[pa::aNf], Clmid = params[pa::Clmid],
                 epsilonPs = params[pa::epsilonPs], deltaCa = params[pa::deltaCa],
                 aDelta = params[pa::aDelta], bDelta = params[pa::bDelta], atauD = params[pa::atauD],
                 atau = params[pa::atau], TUmax = params[pa::TUmax], TUopt = params[pa::TUopt],
                 gammaU = params[pa::gammaU], UNH4max = params[pa::UNH4max], kNH4 = params[pa::kNH4],
                 thetaU = params[pa::thetaU], Nlmid = params[pa::Nlmid], epsilonUn = params[pa::epsilonUn],
                 UNO3max = params[pa::UNO3max], kNO3 = params[pa::kNO3], gUn = params[pa::gUn],
                 qUnfix = params[pa::qUnfix], gNfix = params[pa::gNfix], kNfix = params[pa::kNfix],
                 TRmax = params[pa::TRmax], TRopt = params[pa::TRopt], gammaR = params[pa::gammaR],
                 rm = params[pa::rm], qFmin = params[pa::qFmin], awr = params[pa::awr],
                 qWmin = params[pa::qWmin], qRmin = params[pa::qRmin], rg = params[pa::rg],
                 sL = params[pa::sL], Jddstart = params[pa::Jddstart], DDfstart = params[pa::DDfstart],
                 DDfstop = params[pa::DDfstop], JlambdaStart = params[pa::JlambdaStart],
                 TacrF = params[pa::TacrF], DsensF = params[pa::DsensF], DDwstart = params[pa::DDwstart],
                 DDwstop = params[pa::DDwstop], TacrW = params[pa::TacrW], DsensW = params[pa::DsensW],
                 DDrstart = params[pa::DDrstart], DDrstop = params[pa::DDrstop], TacrR = params[pa::TacrR],
                 DsensR = params[pa::DsensR], qLopt = params[pa::qLopt], thetaG = params[pa::thetaG],
                 gf = params[pa::gf], bGf = params[pa::bGf], epsilonF = params[pa::epsilonF],
                 gSW = params[pa::gSW], bGsw = params[pa::bGsw], epsilonW = params[pa::epsilonW],
                 gHW = params[pa::gHW], gr = params[pa::gr], bGr = params[pa::bGr],
                 epsilonR = params[pa::epsilonR], alambdaFD = params[pa::alambdaFD],
                 alambdaRD = params[pa::alambdaRD], Awd = params[pa::Awd], alambdaF = params[pa::alambdaF],
                 sigmaLambdaF = params[pa::sigmaLambdaF], Cfo = params[pa::Cfo],
                 alambdaW = params[pa::alambdaW], sigmaLambdaW = params[pa::sigmaLambdaW],
                 Cwo = params[pa::Cwo], alambdaR = params[pa::alambdaR],
                 sigmaLambdaR = params[pa::sigmaLambdaR], Cro = params[pa::Cro], Q10XI = params[pa::Q10XI],
                 sigmaXi = params[pa::sigmaXi], Awxiopt = params[pa::Awxiopt], Jxib = params[pa::Jxib],
                 aSE = params[pa::aSE], aEI = params[pa::aEI], aIE = params[pa::aIE], aIH = params[pa::aIH],
                 beta = params[pa::beta], aH = params[pa::aH], aA = params[pa::aA],
                 qShopt = params[pa::qShopt], VINH4max = params[pa::VINH4max], kINH4 = params[pa::kINH4],
                 VINO3max = params[pa::VINO3max], kINO3 = params[pa::kINO3], aNtri = params[pa::aNtri];

    // The day at the end of the time step. Declination, litter windows and the season tests use
    // this day and not the stored Jday.
    const double Jstep = Jday + settings.TimeStep;
    // Changes the array only: the constants above were read earlier, so this evaluation still
    // computes with the values as passed in. The loop relies on the indices from st::Cf to st::Ws
    // being consecutive.
    for (int i = st::Cf; i <= st::Ws; ++i) {
        if (states[i] < 0.0) states[i] = 0.0;
    }

    // Assigned only in the discrete update, so an evaluation without it reports 0 for these four.
    double Pptr = 0.0, PptI = 0.0, Ppts = 0.0, Ms = 0.0;

    // Climate, plant ratios and soil water.
    const double Ta = (Tamax + Tamin) / 2.0;
    check();
    const double Cw = Csw + Chw;
    check();
    const double Nw = Nsw + Nhw;
    check();
    const double LAI = Cf / mF;
    check();
    const double qF = Cf / Nf;
    check();
    const double qSW = Csw / Nsw;
    check();
    // Heartwood may hold no nitrogen, and its ratio is then reported as 0. The other pools used as
    // divisors here must not be 0, since they are divided by without a test.
    const double qHW = Nhw != 0.0 ? Chw / Nhw : 0.0;
    check();
    const double qW = (Csw + Chw) / (Nsw + Nhw);
    check();
    const double qR = Cr / Nr;
    check();
    const double qL = Cl / Nl;
    check();
    const double qSia = Ci / Na;
    check();
    const double qSh = Ch / Nh;
    check();

    // Places soil water on a scale from 0 at Womega to 1 at Wf: with Womega = 100 and Wf = 300, Wr
    // = 150 gives 0.25. It is not capped, so water above Wf gives more than 1, which the next
    // branch tests for.
    const double Aw = Wr >= Womega ? (Wr - Womega) / (Wf - Womega) : 0.0;
    check();

    double PsiD;
    // The two forms meet at Aw = 1, where the power form reduces to Psif - PsiOmega; wetter soil
    // keeps that value. At Aw = 0 the power form gives 0, which the floor below then replaces.
    if (Aw > 1.0) {
        PsiD = Psif - PsiOmega;
        check();
    } else {
        PsiD = (1.0 - Power(Psif / PsiOmega, Aw)) * (-PsiOmega);
        check();
    }
    // PsiD is a factor of gcW and gcC, and both are divisors further down, so it must not reach 0.
    if (PsiD <= 0.0) PsiD = 0.001;
    check();

    const double gammaPsy = 6.46e-5 * std::exp(0.00097 * Tamax);
    check();
    const double rhoAir = 353.0 / (273.2 + Tamax);
    check();
    const double slopeSat =
        2.5029 * std::exp(17.269 * Tamax / (237.3 + Tamax)) / ((237.3 + Tamax) * (237.3 + Tamax));
    check();
    // The same exponential curve is taken at the maximum and the minimum temperature. Equal
    // temperatures therefore give 0, which leaves only the radiation term in ET.
    const double vpd =
        0.00061078 * (std::exp(17.269 * Tamax / (237.3 + Tamax)) - std::exp(17.269 * Tamin / (237.3 + Tamin)));
    check();
    const double latentHeat = 2.501 - 0.00237 * Tamax;
    check();
    const double gcW = std::exp(-150.0 * vpd) * (0.1 + LAI) * 0.0004 * PsiD;
    check();
    // A radiation term and a vapour term share one denominator. A smaller gcW raises gAW / gcW and
    // with it the denominator, which is how dry soil, acting through PsiD, lowers ET.
    const double ET = (1.21 * slopeSat * II * (1.0 - alphaT) + 52813036800.0 * rhoAir * 1.012e-9 * vpd * gAW) /
                      (((gAW / gcW + 1.0) * gammaPsy + slopeSat) * latentHeat);
    check();

    // Only the water above Wf drains, and only while the soil is above 0 degrees.
    const double DR = (Wr > Wf && Ts > 0.0) ? (Wr - Wf) * alphaD : 0.0;
    check();
    const double Qg = Ts > 0.0 ? alphaQ * Wg : 0.0;
    check();

    // Soil solution.
    const double wv = 1.4e-5 * Wr;
    // Divides in the four statements that follow, so Wr must not be 0.
    check();
    // Total ammonium is the dissolved part wv * x plus an adsorbed part rhoS * z * Vsnh4max * x /
    // (etaNH4 + x). Solving that for x gives a quadratic, x * x - b * x - etaNH4 * Nnh4 / wv = 0,
    // and Nnh4aq is its positive root. The adsorbed part, Nnh4s, is then the remainder.
    double b = (Nnh4 - rhoS * z * Vsnh4max) / wv - etaNH4;
    check();
    const double Nnh4aq = (b + std::sqrt(b * b + 4.0 * etaNH4 * Nnh4 / wv)) * 0.5;
    check();
    // Nitrate is solved the same way with its own constants. b is reused, so the ammonium root has
    // to be finished before this line.
    b = (Nno3 - rhoS * z * Vsno3max) / wv - etaNO3;
    check();
    const double Nno3aq = (b + std::sqrt(b * b + 4.0 * etaNO3 * Nno3 / wv)) * 0.5;
    check();
    const double Nnh4s = Nnh4 - wv * Nnh4aq;
    check();
    const double Nno3s = Nno3 - wv * Nno3aq;
    check();
    const double QNH4 = 1.4e-5 * DR * Nnh4aq;
    check();
    const double QNO3 = 1.4e-5 * DR * Nno3aq;
    check();

    // Nitrogen deposition: any DDNH4 other than -1 switches the deposition function on,
    // and the computed value also goes into the driver array.
    double DNH4 = DNH4driver;
    if (DDNH4 != -1.0) {
        const double y = time / 365.0;
        check();
        // At time 0 the cosine is 1 and the rate is (0.11 + 0.82) / 365, about 0.00255 per day.
        // After year 150 the rate no longer changes.
        if (y <= 150.0) {
            DNH4 = (std::cos(twoPi * y / 137.38) * 0.11 + 0.82) / 365.0;
            check();
        } else {
            DNH4 = 0.00315068493150685;
        }
        drivers[dv::DNH4] = DNH4;
    }
    const double Dn = DNH4 + DNO3;
    check();
    const double Qn = QNH4 + QNO3;
    check();

    // Latitude, declination and day length.
    const double lat = pi * Deltad / 180.0;
    check();
    // Cutting off the day's fraction keeps the declination constant through a whole day. The
    // cosine is largest near day 171 and smallest about half a year later.
    const double decl = tiltRadians * std::cos((std::trunc(Jstep) - 171.25) * twoPi / 365.25);
    check();
    const double p = std::tan(decl) * std::tan(lat);
    check();
    double Hd;
    // Beyond -1 and 1 the arc cosine is undefined: the sun stays down or up all day, hence 0 or 24
    // hours. In between, p = 0 gives acos(0) * 24 / pi = 12 hours.
    if (p < -1.0) {
        Hd = 0.0;
    } else if (p > 1.0) {
        Hd = 24.0;
    } else {
        Hd = std::acos(-p) * 24.0 / pi;
        check();
    }

    // Canopy and photosynthesis.
    const double fLight = 3.332 * LAI * LAI / (LAI * LAI + 1.549);
    check();
    const double gcC = Power(std::fabs(PsiD), 1.156) / (0.6 * omegaS + (Tamax - Tamin) * 0.5);
    check();
    double psCap = std::exp(0.004 * Tamax) * 11.04 * aNf * Nf / gcC;
    check();
    // Lowers the capacity as labile carbon builds up, for a positive epsilonPs: at Cl = Clmid the
    // power is 1, the divisor 2, and psCap is halved.
    psCap = psCap / (Power(Cl / Clmid, epsilonPs) + 1.0);
    check();
    const double bCi = Ca - 995.4 - psCap;
    check();
    // The positive root of x * x - bCi * x - 995.4 * Ca = 0. It is the concentration at which the
    // supply Ca - x equals the demand psCap * x / (x + 995.4). Both sides were divided by gcC,
    // which is why psCO2 multiplies by it again.
    const double ciLeaf = (bCi + std::sqrt(bCi * bCi + 4.0 * 995.4 * Ca)) / 2.0;  // intercellular CO2
    check();
    const double psCO2 = (Ca - ciLeaf) * gcC;
    check();
    // Joins the light limit fLight * II and the CO2 limit psCO2 into a value below either of them:
    // two limits of 10 give 100 / 20 = 5. The limits must not both be 0, as their sum is the
    // divisor.
    const double psPot = psCO2 * fLight * II / (fLight * II + psCO2);
    check();

    double Ps;
    if (Tamax > 0.0) {
        Ps = (0.03 * Hd + 0.216) * psPot;
        check();
        // Decided at compile time, so the variant without the factor does not compute it at all.
        // At Ta = 17.07 both parts are 1, because 30.34 - 17.07 = 13.27, and Ps is unchanged;
        // colder or warmer days lower it.
        if constexpr (PsTemperatureFactor) {
            // The curve reaches 0 at 30.34 and its base turns negative beyond: no
            // photosynthesis there instead of an invalid operation ending the run.
            const double curve = Ta >= 30.34 ? 0.0 : Power((30.34 - Ta) / 13.27, 4.231803);
            check();
            Ps = Ps * std::exp((Ta - 17.07) * 0.3189) * curve;
            check();
        }
    } else {
        Ps = 0.0;
    }

    // Moves in a straight line from deltaCa - aDelta at ciLeaf = 0 to deltaCa - bDelta at ciLeaf =
    // Ca.
    const double deltaPs = deltaCa - aDelta - (bDelta - aDelta) * ciLeaf / Ca;
    check();
    // Uses the stored Laieos and not the current LAI, so the leaf area in this requirement moves
    // only with discrete updates, while Cw follows every evaluation.
    const double Cswreq = Power(Cw, bcsw2) * bcsw1 * Laieos;
    check();

    // Growth windows, allocation and growth.
    const double FGrow = (DDfstart <= DDa && DDa <= DDfstop) ? 1.0 : 0.0;
    check();
    const double WGrow = (DDwstart <= DDa && DDa <= DDwstop) ? 1.0 : 0.0;
    check();
    const double RGrow = (DDrstart <= DDs && DDs <= DDrstop) ? 1.0 : 0.0;
    check();

    const double r = Cl / Nl / qLopt;
    check();
    // Af and Ar add up to 1, apart from rounding. At r = 1 each is 0.5; with thetaG = 2 and r = 2,
    // Af is 1 / 5 and Ar is 1 / 1.25 = 0.8, so a labile carbon surplus shifts growth towards the
    // roots.
    const double Af = 1.0 / (Power(r, thetaG) + 1.0);
    check();
    const double Ar = 1.0 / (Power(r, -thetaG) + 1.0);
    check();

    double Gcf = 0.0, Gnf = 0.0, Gcsw = 0.0, Gnsw = 0.0, Gcr = 0.0, Gnr = 0.0;
    if (Cl > 0.0 && Nl > 0.0) {
        // In all six rates both labile pools are taken relative to sapwood carbon. Carbon growth
        // carries the nitrogen supply to the power 1 - epsilon and nitrogen growth the carbon
        // supply, so at epsilon = 1 each element grows from its own pool alone.
        Gcf = Power(Nl / Csw, 1.0 - epsilonF) * FGrow * Af * gf * Cl / Csw;
        check();
        Gnf = Power(Cl / Csw, 1.0 - epsilonF) * FGrow * Af * gf / bGf * Nl / Csw;
        check();
        Gcsw = Power(Nl / Csw, 1.0 - epsilonW) * WGrow * gSW * Cl / Csw;
        check();
        Gnsw = Power(Cl / Csw, 1.0 - epsilonW) * gSW / bGsw * WGrow * Nl / Csw;
        check();
        Gcr = Power(Nl / Csw, 1.0 - epsilonR) * RGrow * Ar * gr * Cl / Csw;
        check();
        Gnr = Power(Cl / Csw, 1.0 - epsilonR) * RGrow * Ar * gr / bGr * Nl / Csw;
        check();
    }

    // Only sapwood above the requirement turns into heartwood, and only inside the wood growth
    // window. Its nitrogen moves along in proportion in the next formula, so the conversion itself
    // leaves the sapwood ratio Csw / Nsw unchanged.
    const double Gchw = Csw >= Cswreq ? WGrow * gHW * (Csw - Cswreq) : 0.0;
    check();
    const double Gnhw = Gchw * Nsw / Csw;
    check();

    // Respiration.
    const double RFgr = rg * Gcf;
    check();
    const double RWgr = rg * Gcsw;
    check();
    const double RRgr = rg * Gcr;
    check();

    const double HRair = H(Ta, TRmax, TRopt, gammaR);
    check();
    // Respiration follows nitrogen, but nitrogen beyond the minimum ratio does not count. With Cf
    // = 30, Nf = 2 and qFmin = 20 the ratio is 15, so 30 / 20 = 1.5 is used instead of 2. The two
    // forms agree at the limit, so there is no jump. Wood and roots work alike, the roots with
    // soil temperature.
    const double RFmet = Cf / Nf > qFmin ? rm * HRair * Nf : rm * HRair * Cf / qFmin;
    check();
    const double RWmet = Csw / Nsw > qWmin ? rm * awr * HRair * Nsw : rm * awr * HRair * Csw / qWmin;
    check();
    const double HR = H(Ts, TRmax, TRopt, gammaR);
    check();
    const double RRmet = Cr / Nr > qRmin ? rm * HR * Nr : rm * HR * Cr / qRmin;
    check();

    // The share of maintenance respiration paid from labile carbon, 0 when Cl is 0 and close to 1
    // when it is plentiful. The rest is taken from the tissue itself, so the L and S parts below
    // together make up the whole.
    const double fL = 1.0 - std::exp(-sL * Cl);
    check();
    const double RfmetL = RFmet * fL;
    check();
    const double RwmetL = RWmet * fL;
    check();
    const double RrmetL = RRmet * fL;
    check();
    const double RfmetS = (1.0 - fL) * RFmet;
    check();
    const double RwmetS = (1.0 - fL) * RWmet;
    check();
    const double RrmetS = (1.0 - fL) * RRmet;
    check();

    const double RF = RFmet + RFgr;
    check();
    const double RW = RWmet + RWgr;
    check();
    const double RR = RRmet + RRgr;
    check();

    // Tissue that is respired releases its nitrogen at the tissue's own ratio; through tauN it
    // returns to the labile pool Nl.
    const double tauNRf = RfmetS / qF;
    check();
    const double tauNRsw = RwmetS / qSW;
    check();
    const double tauNRr = RrmetS / qR;
    check();

    // Nitrogen uptake and fixation.
    const double HU = H(Ts, TUmax, TUopt, gammaU);
    check();
    // Uptake levels off with root carbon and with concentration: at Nnh4aq = kNH4 the last factor
    // is one half. The next formula reduces it as labile nitrogen builds up, halving it at Nl =
    // Nlmid.
    double UNH4 = (1.0 - std::exp(-thetaU * Cr)) * HU * Aw * UNH4max * Nnh4aq / (kNH4 + Nnh4aq);
    check();
    UNH4 = UNH4 / (Power(Nl / Nlmid, epsilonUn) + 1.0);
    check();
    double UNO3 = (1.0 - std::exp(-thetaU * Cr)) * HU * Aw * UNO3max * Nno3aq / (kNO3 + Nno3aq);
    check();
    UNO3 = UNO3 / (Power(Nl / Nlmid, epsilonUn) + 1.0);
    check();
    const double Uni = UNH4 + UNO3;
    check();

    double qUn = std::exp(thetaU * Cr - 0.5 * LAI) * gUn * II * Ca / (995.4 + Ca);
    check();
    // Divides by the two uptake rates without their root, temperature and water factors. Some
    // ammonium or nitrate has to be dissolved, or the divisor is 0.
    qUn = qUn / (UNH4max * Nnh4aq / (kNH4 + Nnh4aq) + UNO3max * Nno3aq / (kNO3 + Nno3aq));
    check();

    double Unfix;
    // With -1 the model works out fixation itself: none until qUnT reaches qUnfix, then a rate
    // that levels off as the excess grows. Any other value selects the fixed course over time
    // below; the number itself is not used.
    if (DUnfix == -1.0) {
        Unfix = qUnT >= qUnfix ? fL * HU * gNfix * Cr * (qUnT - qUnfix) / (kNfix + qUnT - qUnfix) : 0.0;
        check();
    } else {
        const double y = time / 365.0;
        check();
        Unfix = y < 33.0 ? std::sin(twoPi * y / 51.3) * 5.76 / 365.0 : 0.0;
        check();
        // The sine turns negative after half its period, at 25.65 years, so from there until year
        // 33 the clamp holds fixation at 0.
        if (Unfix < 0.0) Unfix = 0.0;
        check();
    }
    const double RUnfix = qUnfix * Unfix;
    check();
    const double Un = Uni + Unfix;
    check();

    // Litter.
    const double FFall = (Jdfs <= Jstep && Jstep < Jdfs + DsensF) ? 1.0 : 0.0;
    check();
    const double WFall = (Jdws <= Jstep && Jstep < Jdws + DsensW) ? 1.0 : 0.0;
    check();
    const double RFall = (Jdrs <= Jstep && Jstep < Jdrs + DsensR) ? 1.0 : 0.0;
    check();

    double lambdaCFD = 0.0, lambdaCRD = 0.0, lambdaNFD = 0.0, lambdaNRD = 0.0, tauND = 0.0;
    if (Aw <= Awd) {
        // Squaring the distance below Awd lets the drought losses start from 0 without a jump. The
        // nitrogen of the lost foliage is split: the share atauD goes back to the labile pool as
        // tauND, the rest becomes litter.
        lambdaCFD = Power(Awd - Aw, 2.0) * alambdaFD * Cf;
        check();
        lambdaCRD = Power(Awd - Aw, 2.0) * alambdaRD * Cr;
        check();
        lambdaNFD = (1.0 - atauD) * lambdaCFD * Nf / Cf;
        check();
        lambdaNRD = lambdaCRD * Nr / Cr;
        check();
        tauND = atauD * lambdaCFD * Nf / Cf;
        check();
    }

    // A driver other than -1 replaces the formula, including its season. Otherwise the bracket
    // makes small pools shed proportionally less: with sigmaLambdaF = 1 and Cf = Cfo it is 1 - Cfo
    // / (2 * Cfo) = 0.5, and it approaches 1 as Cf grows.
    const double lambdaCFs =
        DlambdaCF != -1.0
            ? DlambdaCF
            : (1.0 - Cfo / Power(Power(Cf, sigmaLambdaF) + Power(Cfo, sigmaLambdaF), 1.0 / sigmaLambdaF)) *
                  FFall * alambdaF * Cf;
    check();
    const double lambdaCF = lambdaCFs + lambdaCFD;
    check();
    // The bracket uses the whole wood pool, so sapwood and heartwood shed the same fraction. The
    // closing / Cw * Cw must stay: each operation rounds, so dropping the pair could change the
    // last digits.
    const double lambdaCSWs =
        DlambdaCSW != -1.0
            ? DlambdaCSW
            : (1.0 - Cwo / Power(Power(Cw, sigmaLambdaW) + Power(Cwo, sigmaLambdaW), 1.0 / sigmaLambdaW)) *
                  WFall * alambdaW * Csw / Cw * Cw;
    check();
    const double lambdaCSW = lambdaCSWs;
    const double lambdaCHWs =
        DlambdaCHW != -1.0
            ? DlambdaCHW
            : (1.0 - Cwo / Power(Power(Cw, sigmaLambdaW) + Power(Cwo, sigmaLambdaW), 1.0 / sigmaLambdaW)) *
                  WFall * alambdaW * Chw / Cw * Cw;
    check();
    const double lambdaCHW = lambdaCHWs;
    const double lambdaCRs =
        DlambdaCR != -1.0
            ? DlambdaCR
            : (1.0 - Cro / Power(Power(Cr, sigmaLambdaR) + Power(Cro, sigmaLambdaR), 1.0 / sigmaLambdaR)) *
                  RFall * alambdaR * Cr;
    check();
    const double lambdaCR = lambdaCRs + lambdaCRD;
    check();
    // The share atau of the foliage nitrogen is withheld from litter here and returned to the
    // labile pool as tauNlambda below.
    const double lambdaNFs = DlambdaNF != -1.0 ? DlambdaNF : (1.0 - atau) * lambdaCFs * Nf / Cf;
    check();
    const double lambdaNF = lambdaNFs + lambdaNFD;
    check();
    const double lambdaNSWs = DlambdaNSW != -1.0 ? DlambdaNSW : lambdaCSW * Nsw / Csw;
    check();
    const double lambdaNSW = lambdaNSWs;
    double lambdaNHWs;
    // Without heartwood carbon the ratio Nhw / Chw does not exist, so the loss is 0 and a
    // DlambdaNHW value is ignored as well.
    if (Chw == 0.0) {
        lambdaNHWs = 0.0;
    } else {
        lambdaNHWs = DlambdaNHW != -1.0 ? DlambdaNHW : lambdaCHW * Nhw / Chw;
        check();
    }
    const double lambdaNHW = lambdaNHWs;
    const double lambdaNRs = DlambdaNR != -1.0 ? DlambdaNR : lambdaCR * Nr / Cr;
    check();
    const double lambdaNR = lambdaNRs + lambdaNRD;
    check();

    const double lambdaCW = lambdaCSW + lambdaCHW;
    check();
    const double lambdaNW = lambdaNSW + lambdaNHW;
    check();
    const double lambdaC = lambdaCF + lambdaCW + lambdaCR;
    check();
    const double lambdaN = lambdaNF + lambdaNW + lambdaNR;
    check();

    const double tauNlambda = atau * lambdaCFs * Nf / Cf;
    check();
    const double tauN = tauNlambda + tauND + tauNRf + tauNRsw + tauNRr;
    check();

    // Litter quality decides the soil pool: streams in the order foliage, sapwood,
    // heartwood, roots, each only when it carries carbon.
    double FClambdaE = 0.0, FClambdaS = 0.0;
    const double litterC[4] = {lambdaCF, lambdaCSW, lambdaCHW, lambdaCR};
    const double litterN[4] = {lambdaNF, lambdaNSW, lambdaNHW, lambdaNR};
    for (int k = 0; k < 4; ++k) {
        const double C = litterC[k];
        const double N = litterN[k];
        if (C != 0.0) {
            // Litter with almost no nitrogen sends 0.49 - 0.452 = 0.038 of its carbon to Ce and
            // 0.39 + 0.4 = 0.79 to Cs; nitrogen-rich litter approaches 0.49 and 0.4. Ci receives
            // the remainder after the loop, so the three flows use up the litter carbon.
            FClambdaE = FClambdaE + (0.49 - std::exp(-95.0 * N / C) * 0.452) * C;
            check();
            FClambdaS = FClambdaS + (std::exp(-155.0 * N / C) * 0.39 + 0.4) * C;
            check();
        }
    }
    const double FClambdaI = lambdaC - FClambdaE - FClambdaS;
    check();
    const double FNlambdaA = lambdaN;

    // Soil organic matter.
    double fMoist = 1.0 - (Aw - Awxiopt) * (Aw - Awxiopt) / (Jxib * Jxib * ((Aw - Awxiopt) * sigmaXi + 1.0));
    check();
    if (fMoist < 0.0) fMoist = 0.0;
    check();
    // Each rise of 10 degrees multiplies the rate by Q10XI, and at Ts = 0 the temperature part is
    // 1. All decomposition rates below scale with rSm.
    const double rSm = Power(Q10XI, Ts / 10.0) * fMoist;
    check();

    const double FCSE = rSm * aSE * Cs;
    check();
    const double FCEI = rSm * aEI * Ce;
    check();
    // The flow is limited by carbon or by nitrogen, whichever is scarcer at the ratio qShopt. With
    // qShopt = 10, Ci = 100 and Na = 8 it works on 80 and not on 100.
    const double FCIE = Min(rSm * aIE * Ci, rSm * aIE * Na * qShopt);
    check();
    const double FCIH = Min(rSm * aIH * Ci, rSm * aIH * Na * qShopt);
    check();
    // The fraction beta of these three flows is respired, and the loss is charged to Ce in the
    // derivatives.
    const double RE = (FCSE + FCEI + FCIE) * beta;
    check();
    const double RH = rSm * aH * Ch;
    check();

    const double MNA = rSm * aA * Na;
    check();
    const double MNH = rSm * aH * Nh;
    check();
    const double FNAH = FCIH / qShopt;
    check();

    double INH4 = 0.0, INO3 = 0.0;
    // Mineral nitrogen is taken up only when Ci calls for more than Na holds, and in proportion to
    // the gap: Ci = 100, qShopt = 10 and Na = 8 leave a gap of 2.
    if (Ci / qShopt > Na) {
        INH4 = rSm * VINH4max * Nnh4aq * (Ci / qShopt - Na) / (kINH4 + Nnh4aq);
        check();
        INO3 = rSm * VINO3max * Nno3aq * (Ci / qShopt - Na) / (kINO3 + Nno3aq);
        check();
    }

    const double Fntri = rSm * aNtri * Nnh4aq;
    check();
    const double Mn = MNA + MNH;
    check();
    const double Inn = INH4 + INO3;
    check();

    // Totals and balances.
    const double CTP = Cf + Csw + Chw + Cr + Cl;
    check();
    const double NTP = Nf + Nsw + Nhw + Nr + Nl;
    check();
    const double CTS = Cs + Ce + Ci + Ch;
    check();
    const double CTSa = Cs + Ce + Ci;
    check();
    const double NTS = Na + Nh;
    check();
    const double qTP = CTP / NTP;
    check();
    const double qTS = CTS / NTS;
    check();
    const double NTI = Nnh4 + Nno3;
    check();
    const double CTE = CTP + CTS;
    check();
    const double NTE = NTP + NTS + NTI;
    check();
    const double qrs = Cr / Cf;
    check();

    const double Rp = RF + RW + RR + RUnfix;
    check();
    const double Rs = RE + RH;
    check();
    // The production of an organ is charged only with the respiration paid from its own tissue, so
    // the three values need not add up to NPP, which starts from Ps and subtracts all plant
    // respiration.
    const double NPPf = Gcf - RfmetS;
    check();
    const double NPPw = Gcsw - RwmetS;
    check();
    const double NPPr = Gcr - RrmetS;
    check();
    const double NPP = Ps - Rp;
    check();
    const double NEP = NPP - Rs;
    check();
    const double Nmin = Mn - Inn;
    check();

    // Reported as 0 on every evaluation; no balance uses them.
    const double Pf = 0.0, Pw = 0.0, Pr = 0.0;

    // Discrete update at the end of a discrete time step.
    if (discrete) {
        // The increments are computed from the values read at the start and applied together at
        // the end of this block, so no update sees the result of another.
        const double dtDisc = settings.DiscreteStep;
        const double incJday = dtDisc;
        double incDDa = 0.0, incDDs = 0.0;
        // Degree-days gather only from Jddstart on, and temperatures below 0 add nothing instead
        // of subtracting. Ta = 12 with a step of 0.5 adds 6.
        if (!(Jstep < Jddstart)) {
            incDDa = Ta > 0.0 ? Ta * dtDisc : 0.0;
            check();
            incDDs = Ts > 0.0 ? Ts * dtDisc : 0.0;
            check();
        }

        // Follows LAI only between the end of foliage growth and the first day of leaf fall;
        // otherwise the stored value is kept.
        const double LaieosNew = (DDa > DDfstop && Jstep < Jdfs) ? LAI : Laieos;
        check();

        // The senescence days are bookkeeping of the season, written whatever the hold flags.
        if (Jstep + incJday >= JlambdaStart) {
            // 999 marks a day that is not set yet. Each day is thus fixed once, at the first cold
            // enough update from JlambdaStart on, and stays until something puts 999 back.
            if (Jdfs == 999.0 && Ta <= TacrF) states[st::Jdfs] = std::nearbyint(Jstep + incJday);
            if (Jdws == 999.0 && Ta <= TacrW) states[st::Jdws] = std::nearbyint(Jstep + incJday);
            if (Jdrs == 999.0 && Ta <= TacrR) states[st::Jdrs] = std::nearbyint(Jstep + incJday);
        }

        const double incDnT = Dn * dtDisc;
        check();

        // A day's precipitation is all snow below Tas and all rain from Tas upwards. Only rain is
        // intercepted, and no more than fell: a capacity of 3 with 2 of rain intercepts 2.
        if (Ta < Tas) {
            Pptr = 0.0;
            Ppts = Ppt;
            PptI = 0.0;
        } else {
            Pptr = Ppt;
            Ppts = 0.0;
            PptI = bIsw * Csw + bIf * LAI;
            check();
            if (PptI > Pptr) PptI = Pptr;
            check();
        }

        const double radPot =
            (std::sin(pi * Hd / 24.0) * std::cos(lat) * std::cos(decl) / pi +
             std::sin(lat) * std::sin(decl) * Hd / 24.0) *
            117.5;
        check();
        // With a day length of 0 both parts of radPot are 0, so the quotient is not formed.
        const double fSun = radPot != 0.0 ? (II / radPot - 0.23) / 0.48 : 0.0;
        check();
        const double TairK = 273.15 + Ta;
        check();
        // The snow surface is taken as 2.5 degrees colder than the air, but not above melting
        // point. At Ta = 2.5 both forms give 273.15, so there is no jump.
        const double TsnowK = Ta > 2.5 ? 273.15 : TairK - 2.5;
        check();
        const double fCloud = 0.9 * fSun + 0.1;
        check();
        const double lwNet = (0.76 * Power(TairK, 4.0) - Power(TsnowK, 4.0)) * fCloud * (1.0 - rhot) +
                             (Power(TairK, 4.0) - Power(TsnowK, 4.0)) * rhot;
        check();
        const double radSnow = std::exp(-gammat * rhot) * II * (1.0 - alphas) + 4.9e-9 * lwNet;
        check();
        Ms = radSnow > 0.0 ? 2.99 * radSnow : 0.0;
        check();
        if (Ta > 0.0) Ms = Ms + 2.0 * Ta;
        check();
        // Melt is limited by the stored snow; snow falling in this same step does not count yet.
        if (Ms > Ws) Ms = Ws;
        check();

        const double incWs = (Ppts - Ms) * dtDisc;
        check();
        // ET and DR are left out on purpose, because they already reduce Wr through its
        // derivative. Charging them here as well would count them twice.
        const double incWr = (Pptr - PptI + Ms) * dtDisc;
        check();
        const double incPptT = Ppt * dtDisc;
        check();
        const double incPptIT = PptI * dtDisc;
        check();
        // Intercepted rain joins this total here, while ET and Qg reach it through d[st::QwT].
        const double incQwT = incPptIT;

        // Here the hold flag alone decides; the hold-states-constant switch is not consulted.
        auto apply = [&](int i, double value) {
            if (!hold[i]) states[i] = value;
        };
        apply(st::Wr, Wr + incWr);
        apply(st::Ws, Ws + incWs);
        apply(st::Laieos, LaieosNew);
        apply(st::Jday, Jday + incJday);
        apply(st::DDa, DDa + incDDa);
        apply(st::DDs, DDs + incDDs);
        apply(st::PptT, PptT + incPptT);
        apply(st::PptIT, PptIT + incPptIT);
        apply(st::QwT, QwT + incQwT);
        apply(st::DnT, DnT + incDnT);
    }
    check();

    // Derivatives.
    double* d = processes;
    // A flow between pools appears once with each sign, as Gchw does for Csw and Chw. When adding
    // or changing a flow, alter both places, or the carbon and nitrogen totals no longer balance.
    d[st::Cf] = Gcf - lambdaCF - RfmetS;
    d[st::Csw] = Gcsw - lambdaCSW - Gchw - RwmetS;
    d[st::Chw] = Gchw - lambdaCHW;
    d[st::Cr] = Gcr - lambdaCR - RrmetS;
    d[st::Nf] = Gnf - lambdaNF - tauNlambda - tauND - tauNRf;
    d[st::Nsw] = Gnsw - Gnhw - lambdaNSW - tauNRsw;
    d[st::Nhw] = Gnhw - lambdaNHW;
    d[st::Nr] = Gnr - lambdaNR - tauNRr;
    // Photosynthesis is the only income of labile carbon. Growth, growth respiration, the labile
    // share of maintenance and the cost of fixation are all paid from it; the S parts are missing
    // because the tissues bear them.
    d[st::Cl] = Ps - RFgr - RfmetL - RWgr - RwmetL - RRgr - RrmetL - RUnfix - Gcf - Gcsw - Gcr;
    d[st::Nl] = Uni + Unfix + tauN - Gnf - Gnsw - Gnr;
    d[st::Cs] = FClambdaS - FCSE;
    d[st::Ce] = FClambdaE + FCSE + FCIE - RE - FCEI;
    d[st::Ci] = FClambdaI + FCEI - FCIE - FCIH;
    d[st::Ch] = FCIH - RH;
    d[st::Na] = FNlambdaA + INH4 + INO3 - FNAH - MNA;
    d[st::Nh] = FNAH - MNH;
    d[st::Nnh4] = DNH4 + MNA + MNH - INH4 - UNH4 - Fntri - QNH4;
    d[st::Nno3] = DNO3 + Fntri - UNO3 - INO3 - QNO3;
    d[st::Wr] = -ET - DR;
    d[st::Wg] = DR - Qg;
    // A state that only the discrete update moves has a derivative of 0, so the integrator leaves
    // it where that update put it. The same holds for the other zeros in this list.
    d[st::Ws] = 0.0;
    d[st::Laieos] = 0.0;
    d[st::Jday] = 0.0;
    d[st::DDa] = 0.0;
    d[st::DDs] = 0.0;
    // Pulls qUnT towards qUn with a time constant of 365 days, so fixation answers to a smoothed
    // value and not to a single day's conditions.
    d[st::qUnT] = (qUn - qUnT) / 365.0;
    d[st::PptT] = 0.0;
    d[st::PptIT] = 0.0;
    d[st::EtT] = ET;
    d[st::QgT] = Qg;
    d[st::QwT] = ET + Qg;
    d[st::DnT] = 0.0;
    // For running totals the derivative is simply the flow, and integration adds it up over the
    // run.
    d[st::PsT] = Ps;
    d[st::NPPT] = NPP;
    d[st::NPPFT] = NPPf;
    d[st::NPPWT] = NPPw;
    d[st::NPPRT] = NPPr;
    d[st::tauNT] = tauN;
    d[st::RPT] = Rp;
    d[st::RfT] = RF;
    d[st::RwT] = RW;
    d[st::RrT] = RR;
    d[st::lambdaCfT] = lambdaCF;
    d[st::lambdaCwT] = lambdaCW;
    d[st::lambdaCrT] = lambdaCR;
    d[st::lambdaNfT] = lambdaNF;
    d[st::lambdaNwT] = lambdaNW;
    d[st::lambdaNrT] = lambdaNR;
    d[st::lambdaCT] = lambdaC;
    d[st::lambdaNT] = lambdaN;
    d[st::RST] = Rs;
    d[st::NepT] = NEP;
    d[st::UNT] = Un;
    d[st::UnfixT] = Unfix;
    d[st::MnT] = Mn;
    d[st::InnT] = Inn;
    d[st::NminT] = Nmin;
    d[st::QnT] = Qn;
    d[st::Jdfs] = 0.0;
    d[st::Jdws] = 0.0;
    d[st::Jdrs] = 0.0;
    // Comes after all derivatives are set and before the process variables are stored: a held
    // state stops changing, while the flows reported below keep their computed values.
    if (settings.HoldStatesConstant) {
        for (int i = 1; i <= st::Count; ++i) {
            if (hold[i]) d[i] = 0.0;
        }
    }
    check();

    // Process variables.
    double* v = processes;
    // The process variables share the array with the derivatives. Flows whose branch was not taken
    // are stored as 0, which overwrites the values of an earlier evaluation.
    v[pr::Ta] = Ta;
    v[pr::Hd] = Hd;
    v[pr::Pptr] = Pptr;
    v[pr::Ppts] = Ppts;
    v[pr::PptI] = PptI;
    v[pr::Aw] = Aw;
    v[pr::PsiD] = PsiD;
    v[pr::gcW] = gcW;
    v[pr::ET] = ET;
    v[pr::Ms] = Ms;
    v[pr::DR] = DR;
    v[pr::Qg] = Qg;
    v[pr::Nnh4aq] = Nnh4aq;
    v[pr::Nno3aq] = Nno3aq;
    v[pr::Nnh4s] = Nnh4s;
    v[pr::Nno3s] = Nno3s;
    v[pr::QNH4] = QNH4;
    v[pr::QNO3] = QNO3;
    v[pr::Cswreq] = Cswreq;
    v[pr::gcC] = gcC;
    v[pr::LAI] = LAI;
    v[pr::Ps] = Ps;
    v[pr::deltaPs] = deltaPs;
    v[pr::tauND] = tauND;
    v[pr::tauNlambda] = tauNlambda;
    v[pr::HU] = HU;
    v[pr::UNH4] = UNH4;
    v[pr::UNO3] = UNO3;
    v[pr::qUn] = qUn;
    v[pr::Unfix] = Unfix;
    v[pr::RUnfix] = RUnfix;
    v[pr::HR] = HR;
    v[pr::RFmet] = RFmet;
    v[pr::RWmet] = RWmet;
    v[pr::RRmet] = RRmet;
    v[pr::RFgr] = RFgr;
    v[pr::RWgr] = RWgr;
    v[pr::RRgr] = RRgr;
    v[pr::fL] = fL;
    v[pr::RfmetL] = RfmetL;
    v[pr::RwmetL] = RwmetL;
    v[pr::RrmetL] = RrmetL;
    v[pr::RfmetS] = RfmetS;
    v[pr::RwmetS] = RwmetS;
    v[pr::RrmetS] = RrmetS;
    v[pr::tauNRf] = tauNRf;
    v[pr::tauNRsw] = tauNRsw;
    v[pr::tauNRr] = tauNRr;
    v[pr::Pf] = Pf;
    v[pr::Pw] = Pw;
    v[pr::Pr] = Pr;
    v[pr::FGrow] = FGrow;
    v[pr::WGrow] = WGrow;
    v[pr::RGrow] = RGrow;
    v[pr::Af] = Af;
    v[pr::Ar] = Ar;
    v[pr::Gcf] = Gcf;
    v[pr::Gcsw] = Gcsw;
    v[pr::Gchw] = Gchw;
    v[pr::Gcr] = Gcr;
    v[pr::Gnf] = Gnf;
    v[pr::Gnsw] = Gnsw;
    v[pr::Gnhw] = Gnhw;
    v[pr::Gnr] = Gnr;
    v[pr::lambdaCFD] = lambdaCFD;
    v[pr::lambdaCRD] = lambdaCRD;
    v[pr::lambdaNFD] = lambdaNFD;
    v[pr::lambdaNRD] = lambdaNRD;
    v[pr::FFall] = FFall;
    v[pr::WFall] = WFall;
    v[pr::RFall] = RFall;
    v[pr::lambdaCFs] = lambdaCFs;
    v[pr::lambdaCSWs] = lambdaCSWs;
    v[pr::lambdaCHWs] = lambdaCHWs;
    v[pr::lambdaCRs] = lambdaCRs;
    v[pr::lambdaNFs] = lambdaNFs;
    v[pr::lambdaNSWs] = lambdaNSWs;
    v[pr::lambdaNHWs] = lambdaNHWs;
    v[pr::lambdaNRs] = lambdaNRs;
    v[pr::lambdaCF] = lambdaCF;
    v[pr::lambdaCSW] = lambdaCSW;
    v[pr::lambdaCHW] = lambdaCHW;
    v[pr::lambdaCR] = lambdaCR;
    v[pr::lambdaNF] = lambdaNF;
    v[pr::lambdaNSW] = lambdaNSW;
    v[pr::lambdaNHW] = lambdaNHW;
    v[pr::lambdaNR] = lambdaNR;
    v[pr::lambdaCW] = lambdaCW;
    v[pr::lambdaNW] = lambdaNW;
    v[pr::FClambdaE] = FClambdaE;
    v[pr::FClambdaS] = FClambdaS;
    v[pr::FClambdaI] = FClambdaI;
    v[pr::FNlambdaA] = FNlambdaA;
    v[pr::rSm] = rSm;
    v[pr::FCSE] = FCSE;
    v[pr::FCEI] = FCEI;
    v[pr::FCIE] = FCIE;
    v[pr::FCIH] = FCIH;
    v[pr::RE] = RE;
    v[pr::RH] = RH;
    v[pr::MNA] = MNA;
    v[pr::MNH] = MNH;
    v[pr::FNAH] = FNAH;
    v[pr::INH4] = INH4;
    v[pr::INO3] = INO3;
    v[pr::Fntri] = Fntri;
    v[pr::Cw] = Cw;
    v[pr::Nw] = Nw;
    v[pr::qF] = qF;
    v[pr::qSW] = qSW;
    v[pr::qHW] = qHW;
    v[pr::qW] = qW;
    v[pr::qR] = qR;
    v[pr::qL] = qL;
    v[pr::qSia] = qSia;
    v[pr::qSh] = qSh;
    v[pr::qrs] = qrs;
    v[pr::CTP] = CTP;
    v[pr::CTSa] = CTSa;
    v[pr::CTS] = CTS;
    v[pr::NTP] = NTP;
    v[pr::NTS] = NTS;
    v[pr::qTP] = qTP;
    v[pr::qTS] = qTS;
    v[pr::NTI] = NTI;
    v[pr::CTE] = CTE;
    v[pr::NTE] = NTE;
    v[pr::RF] = RF;
    v[pr::RW] = RW;
    v[pr::RR] = RR;
    v[pr::Rp] = Rp;
    v[pr::Rs] = Rs;
    v[pr::NPPf] = NPPf;
    v[pr::NPPw] = NPPw;
    v[pr::NPPr] = NPPr;
    v[pr::NPP] = NPP;
    v[pr::NEP] = NEP;
    v[pr::lambdaC] = lambdaC;
    v[pr::lambdaN] = lambdaN;
    v[pr::Dn] = Dn;
    v[pr::tauN] = tauN;
    v[pr::Uni] = Uni;
    v[pr::Un] = Un;
    v[pr::Mn] = Mn;
    v[pr::Inn] = Inn;
    v[pr::Nmin] = Nmin;
    v[pr::Qn] = Qn;
}

namespace {

// An empty inline call, so the many check() lines need not cost anything on the fast path.
struct NoCheck {
    void operator()() const {}
};

}  // namespace

template <bool PsTemperatureFactor>
void EvaluateModel(double* drivers, const double* params, double* states, const bool* hold, double time,
                   double* processes, bool discrete, const EquationSettings& settings) {
    NoCheck none;
    EvaluateSteps<PsTemperatureFactor>(drivers, params, states, hold, time, processes, discrete, settings, none);
}

template <bool PsTemperatureFactor>
void EvaluateModelFindingFirstFault(double* drivers, const double* params, double* states, const bool* hold,
                                    double time, double* processes, bool discrete, const EquationSettings& settings,
                                    FirstFloatingPointFault& first) {
    // Runs the same template as the fast path, so a replay computes the formulas in the same
    // order. first is passed by reference, and the caller can read what it found afterwards.
    EvaluateSteps<PsTemperatureFactor>(drivers, params, states, hold, time, processes, discrete, settings, first);
}

// The template bodies are defined in this file, so both variants have to be instantiated here for
// other files to link against.
template void EvaluateModel<true>(double*, const double*, double*, const bool*, double, double*, bool,
                                  const EquationSettings&);
template void EvaluateModel<false>(double*, const double*, double*, const bool*, double, double*, bool,
                                   const EquationSettings&);
template void EvaluateModelFindingFirstFault<true>(double*, const double*, double*, const bool*, double, double*,
                                                   bool, const EquationSettings&, FirstFloatingPointFault&);
template void EvaluateModelFindingFirstFault<false>(double*, const double*, double*, const bool*, double, double*,
                                                    bool, const EquationSettings&, FirstFloatingPointFault&);

}  // namespace fex
