"""What a user reads: the type hints agree with the functions, help() tells
enough to call them, and the examples in the docstrings and the pages
(README.md, docs/) hold."""
import ast
import doctest
import inspect
import io
import pydoc
import sys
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
            if a.kwarg:
                params.append((a.kwarg.arg, "VAR_KEYWORD", None))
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
    assert zyr_ah.State._fields == zyr_ah._core.SYMBOLS + ("status", "verdict") + zyr_ah._core.MORE
    assert set(zyr_ah.CALCULATORS) == {a + b for a, b in zyr_ah.CALCULATORS.values()}


def test_the_stub_declares_the_catalogs_calculators():
    # The calculators, their names and the two inputs of each, in the
    # library's catalog (zyr_ah._core.CALCULATORS), the package and the stub.
    stub = stub_functions()
    catalog = {name: row[0] for name, row in zyr_ah._core.CALCULATORS.items()}
    assert list(zyr_ah.CALCULATORS.items()) == list(catalog.items())
    assert len(catalog) == 15
    for name, (a, b) in catalog.items():
        assert [p[0] for p in stub[name][:3]] == [a, b, "p"], name
    assert {n for n, params in stub.items() if [x[0] for x in params[2:3]] == ["p"]} == set(catalog)


@pytest.mark.parametrize("name", sorted(zyr_ah.CALCULATORS))
def test_help_gives_the_call_the_units_and_the_options(name):
    a, b = zyr_ah.CALCULATORS[name]
    text = pydoc.render_doc(getattr(zyr_ah, name), renderer=pydoc.plaintext)
    assert (f"{name}({a}, {b}, p=None, *, pressure=None, altitude=None, errors='nan', check=True, strict=False, "
            "more=False, units='SI'") in text
    for needle in (f"{a} : ", f"{b} : ", "°C", "°F", "Pa", "psia", "altitude",
                   "State(ts, th, tr, hr, om, v, h, status, verdict)", "check : ", "strict : ",
                   "precision", "rounding", "workers", ">>> s = zyr_ah." + name):
        assert needle in text, needle


def test_docstring_examples():
    result = doctest.testmod(zyr_ah, extraglobs={"zyr_ah": zyr_ah}, optionflags=doctest.NORMALIZE_WHITESPACE)
    assert result.attempted >= 2 * len(zyr_ah.CALCULATORS)
    assert result.failed == 0


def pages():
    """README.md and docs/*.md, with their blocks as the pages' own test reads them."""
    root = Path(__file__).resolve().parents[2]
    sys.path.insert(0, str(root / "docs"))
    sys.dont_write_bytecode, keep = True, sys.dont_write_bytecode  # nothing left in the source tree
    try:
        from check_docs import read_blocks
    finally:
        sys.path.pop(0)
        sys.dont_write_bytecode = keep
    return [(page, read_blocks(page)[0]) for page in [root / "README.md", *sorted((root / "docs").glob("*.md"))]]


PAGES = pages()


def test_the_pages_have_python_examples():
    # The README's and the Python page's examples at least: a change to the
    # pages' fences must not leave these tests with nothing to run.
    with_examples = {page.name for page, blocks in PAGES if any(b.lang == "pycon" for b in blocks)}
    assert {"README.md", "python.md"} <= with_examples


@pytest.mark.parametrize("page, blocks", [p for p in PAGES if any(b.lang == "pycon" for b in p[1])],
                         ids=lambda x: x.name if isinstance(x, Path) else "")
def test_the_pages_python_examples_print_what_they_show(page, blocks):
    # A page's examples run in order as one session, as a reader types them.
    if any("pandas" in b.text for b in blocks):
        pytest.importorskip("pandas")
    parser = doctest.DocTestParser()
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    session = {}
    out = io.StringIO()
    for b in (b for b in blocks if b.lang == "pycon"):
        test = parser.get_doctest(b.text, session, page.name, str(page), b.line)
        runner.run(test, out=out.write, clear_globs=False)
        session = test.globs
    assert runner.failures == 0, out.getvalue()
