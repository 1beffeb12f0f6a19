/* An n-body simulation of our own, for the bench: 32 bodies in space under
 * softened gravity and a screened short-range repulsion, in a rotating
 * tidal field, slowed by a drag that grows with a power of their speed,
 * integrated in leapfrog steps. It mixes the math functions as a numeric
 * program does: sqrt and exp for every pair of bodies, sin, cos, sqrt, pow
 * and log for every body, every step.
 *
 * usage: nbody STEPS
 *
 * Prints the final energy and the mean of a logarithmic measure of the
 * bodies' kinetic energies over the run. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#define BODIES 32

static double pos[BODIES][3], vel[BODIES][3], acc[BODIES][3], mass[BODIES], phase[BODIES];

static const double softening2 = 1e-4, repulsion = 0.003, screening = 0.05;
static const double tide = 0.01, spin = 0.7, drag = 0.001, dt = 1e-3;

/* A number in [-1, 1), the same on every target. */
static double uniform(void)
{
    static unsigned seed = 2463534242u;
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return (seed >> 8) / 8388608.0 - 1;
}

static void accelerations(double t)
{
    for (int i = 0; i < BODIES; i++) {
        /* The tide turns with time, each body meeting it at its own phase;
         * the drag is against the velocity, drag * speed^1.5 strong. */
        double speed = sqrt(vel[i][0] * vel[i][0] + vel[i][1] * vel[i][1] + vel[i][2] * vel[i][2]);
        double slow = speed > 0 ? drag * pow(speed, 0.5) : 0;
        double angle = spin * t + phase[i];
        acc[i][0] = tide * cos(angle) - slow * vel[i][0];
        acc[i][1] = tide * sin(angle) - slow * vel[i][1];
        acc[i][2] = -slow * vel[i][2];
    }
    for (int i = 0; i < BODIES; i++)
        for (int j = i + 1; j < BODIES; j++) {
            double d[3] = {pos[j][0] - pos[i][0], pos[j][1] - pos[i][1], pos[j][2] - pos[i][2]};
            double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + softening2;
            double r = sqrt(r2);
            /* Attraction m_i m_j / r^2, repulsion from the potential
             * A exp(-r / s) / r; both over r, as d is r long. */
            double pull = (mass[i] * mass[j] - repulsion * exp(-r / screening) * (1 + r / screening)) / (r2 * r);
            for (int k = 0; k < 3; k++) {
                acc[i][k] += pull * d[k] / mass[i];
                acc[j][k] -= pull * d[k] / mass[j];
            }
        }
}

static double energy(void)
{
    double e = 0;
    for (int i = 0; i < BODIES; i++) {
        e += 0.5 * mass[i] * (vel[i][0] * vel[i][0] + vel[i][1] * vel[i][1] + vel[i][2] * vel[i][2]);
        for (int j = i + 1; j < BODIES; j++) {
            double d[3] = {pos[j][0] - pos[i][0], pos[j][1] - pos[i][1], pos[j][2] - pos[i][2]};
            double r = sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + softening2);
            e += (repulsion * exp(-r / screening) - mass[i] * mass[j]) / r;
        }
    }
    return e;
}

int main(int argc, char **argv)
{
    long steps = argc == 2 ? atol(argv[1]) : 0;
    if (steps < 1)
        return 2;
    for (int i = 0; i < BODIES; i++) {
        mass[i] = (1.5 + uniform()) / (1.5 * BODIES);
        phase[i] = 3.14159265358979 * uniform();
        for (int k = 0; k < 3; k++) {
            pos[i][k] = uniform();
            vel[i][k] = 0.5 * uniform();
        }
    }
    double measure = 0;
    accelerations(0);
    for (long s = 0; s < steps; s++) {
        for (int i = 0; i < BODIES; i++)
            for (int k = 0; k < 3; k++) {
                vel[i][k] += 0.5 * dt * acc[i][k];
                pos[i][k] += dt * vel[i][k];
            }
        accelerations((s + 1) * dt);
        for (int i = 0; i < BODIES; i++) {
            double kinetic = 0;
            for (int k = 0; k < 3; k++) {
                vel[i][k] += 0.5 * dt * acc[i][k];
                kinetic += 0.5 * mass[i] * vel[i][k] * vel[i][k];
            }
            measure += log(1 + kinetic);
        }
    }
    printf("energy %.9f, mean log(1 + kinetic energy) %.9f\n", energy(), measure / (steps * BODIES));
    return 0;
}
