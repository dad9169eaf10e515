"""What a user reads: the type hints agree with the functions, help() tells
enough to call them, and the examples in the docstrings and the README hold."""
import ast
import contextlib
import doctest
import inspect
import io
import pydoc
from pathlib import Path

import pytest

import zyr_ah

STUB = Path(zyr_ah.__file__).with_suffix(".pyi")


def stub_functions():
    """Name -> [(parameter, kind, default)] for every function in the stub
    (the overloads of a function share their parameters)."""
    tree = ast.parse(STUB.read_text(encoding="utf-8"))
    functions = {}
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            a = node.args
            positional = [(x.arg, "POSITIONAL_OR_KEYWORD") for x in a.args]
            defaults = [None] * (len(a.args) - len(a.defaults)) + [ast.literal_eval(d) for d in a.defaults]
            keyword = [(x.arg, "KEYWORD_ONLY") for x in a.kwonlyargs]
            kw_defaults = [ast.literal_eval(d) if d else None for d in a.kw_defaults]
            params = [(n, k, d) for (n, k), d in zip(positional + keyword, defaults + kw_defaults)]
            assert functions.setdefault(node.name, params) == params, f"{node.name}: overloads differ"
    return functions


def runtime_parameters(f):
    return [(p.name, p.kind.name, None if p.default is p.empty else p.default)
            for p in inspect.signature(f).parameters.values()]


def test_the_stub_declares_every_public_function_as_it_is():
    stub = stub_functions()
    public = {name for name in zyr_ah.__all__ if inspect.isfunction(getattr(zyr_ah, name))}
    assert set(stub) == public
    for name in sorted(public):
        assert stub[name] == runtime_parameters(getattr(zyr_ah, name)), name


def test_the_state_fields_are_the_cores_outputs_in_order():
    assert zyr_ah.State._fields == zyr_ah._core.SYMBOLS + ("status",)
    assert set(zyr_ah.CALCULATORS) == {a + b for a, b in zyr_ah.CALCULATORS.values()}


@pytest.mark.parametrize("name", sorted(zyr_ah.CALCULATORS))
def test_help_gives_the_call_the_units_and_the_options(name):
    a, b = zyr_ah.CALCULATORS[name]
    text = pydoc.render_doc(getattr(zyr_ah, name), renderer=pydoc.plaintext)
    assert f"{name}({a}, {b}, p=None, *, pressure=None, altitude=None, errors='nan', units='SI'" in text
    for needle in (f"{a} : ", f"{b} : ", "°C", "°F", "Pa", "psia", "altitude", "State(ts, th, tr, hr, om, v, h, status)",
                   "precision", "rounding", "workers", ">>> s = zyr_ah." + name):
        assert needle in text, needle


def test_docstring_examples():
    result = doctest.testmod(zyr_ah, extraglobs={"zyr_ah": zyr_ah}, optionflags=doctest.NORMALIZE_WHITESPACE)
    assert result.attempted >= 2 * len(zyr_ah.CALCULATORS)
    assert result.failed == 0


def test_the_readme_example_prints_what_the_readme_shows():
    pytest.importorskip("pandas")
    readme = Path(__file__).resolve().parents[2] / "README.md"
    lines = readme.read_text(encoding="utf-8").splitlines()
    start = lines.index("    import pandas as pd, zyr_ah")
    end = next(i for i in range(start, len(lines)) if lines[i].startswith("    print("))
    code = "\n".join(line[4:] for line in lines[start:end + 1])
    shown = []
    for line in lines[end + 2:]:
        if not line.startswith("    "):
            break
        shown.append(line[4:])
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(code, {})
    assert out.getvalue().splitlines() == shown
