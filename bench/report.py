"""The benchmark's results, written three ways: a table aligned for a
terminal, the same table in Markdown, and a bar chart of the ratios per
target with each row's goal (PNG, with matplotlib's Agg back end), and
saved as JSON for the next run's estimates of the time left."""
import collections
import json

# One measured row on one target: times in seconds, goal None when the row
# is only reported, `took` the wall-clock time that measuring it took.
Result = collections.namedtuple("Result", "key target tosk ref goal took", defaults=(None,))

HEADINGS = ("row", "target", "tosk (ms)", "reference (ms)", "ratio", "goal", "")
RIGHT = (False, False, True, True, True, True, False)  # which columns align right


def ratio(r):
    return r.tosk / r.ref


def missed(r):
    return r.goal is not None and ratio(r) > r.goal


def cells(r):
    """One result's column texts; times in milliseconds throughout."""
    return (r.key, r.target, f"{r.tosk * 1000:.2f}", f"{r.ref * 1000:.2f}", f"{ratio(r):.2f}",
            f"≤ {r.goal:g}" if r.goal is not None else "report", "MISSED" if missed(r) else "")


def terminal(results):
    """The table aligned in columns, with the rows that miss their goal marked."""
    rows = [HEADINGS] + [cells(r) for r in results]
    widths = [max(len(row[i]) for row in rows) for i in range(len(HEADINGS))]
    lines = []
    for row in rows:
        line = "  ".join(c.rjust(w) if right else c.ljust(w) for c, w, right in zip(row, widths, RIGHT))
        lines.append(line.rstrip())
    lines.insert(1, "  ".join("-" * w for w in widths).rstrip())
    return "\n".join(lines)


def markdown(results):
    """The same table in Markdown; a missed goal is shown in bold."""
    lines = ["| " + " | ".join(HEADINGS[:-1]) + " | |",
             "|" + "|".join("---:" if right else "---" for right in RIGHT) + "|"]
    for r in results:
        c = list(cells(r))
        if missed(r):
            c[4], c[6] = f"**{c[4]}**", "**missed**"
        lines.append("| " + " | ".join(c) + " |")
    return "\n".join(lines)


def save(results, path):
    with open(path, "w") as f:
        json.dump([r._asdict() for r in results], f, indent=1)


def load(path):
    with open(path) as f:
        return [Result(**r) for r in json.load(f)]


# The most row groups in one panel of the chart; a longer table is shared
# out evenly among panels one above the other.
PANEL = 26


def chart(results, path):
    """A bar chart of the ratios, one bar per target in each row's group, on
    a logarithmic scale from 1 (up: slower than glibc, down: faster), with
    the row's goal as a line across its group. False when matplotlib is
    missing."""
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        from matplotlib.patches import Patch
    except ImportError:
        return False
    keys = list(dict.fromkeys(r.key for r in results))
    targets = list(dict.fromkeys(r.target for r in results))
    goals = {r.key: r.goal for r in results if r.goal is not None}
    shown = [ratio(r) for r in results] + list(goals.values()) + [1]
    low, high = min(shown) / 1.3, max(shown) * 1.3
    ticks = [2.0 ** e for e in range(-8, 10) if low <= 2.0 ** e <= high]
    count = -(-len(keys) // PANEL)
    per = -(-len(keys) // count)
    width = 0.8 / len(targets)
    fig, axes = plt.subplots(count, 1, figsize=(max(8, 0.55 * per + 2), 4.5 * count), dpi=120, squeeze=False)
    for ax, group in zip(axes[:, 0], (keys[i:i + per] for i in range(0, len(keys), per))):
        for t, target in enumerate(targets):
            mine = {r.key: r for r in results if r.target == target}
            xs = [k + (t - (len(targets) - 1) / 2) * width for k, key in enumerate(group) if key in mine]
            rs = [mine[key] for key in group if key in mine]
            bars = ax.bar(xs, [ratio(r) - 1 for r in rs], width, bottom=1, color=f"C{t}")
            ax.bar_label(bars, labels=[f"{ratio(r):.2f}" for r in rs], fontsize=6, padding=1)
            for bar, r in zip(bars, rs):
                if missed(r):
                    bar.set_hatch("//")
                    bar.set_edgecolor("black")
        for k, key in enumerate(group):
            if key in goals:
                ax.hlines(goals[key], k - 0.45, k + 0.45, colors="red", linewidth=1.5)
        ax.axhline(1.0, color="grey", linewidth=0.6)
        ax.set_yscale("log")
        ax.set_ylim(low, high)
        ax.set_yticks(ticks, [f"{y:g}" for y in ticks])
        ax.minorticks_off()
        ax.set_xlim(-0.6, per - 0.4)
        ax.set_xticks(range(len(group)), group, rotation=45, ha="right")
        ax.set_ylabel("tosk time / glibc time (lower is better)")
    handles = [Patch(color=f"C{t}", label=target) for t, target in enumerate(targets)]
    handles.append(matplotlib.lines.Line2D([], [], color="red", linewidth=1.5, label="goal"))
    axes[0, 0].legend(handles=handles, loc="upper left", fontsize=8)
    axes[0, 0].set_title("tosk against static glibc builds of the same source (hatched: goal missed)")
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)
    return True
