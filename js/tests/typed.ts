// The package's declarations as a TypeScript user meets them: the calls
// below compile (tsc --noEmit --strict), and each marked line must not.
import { CALCULATORS, KINDS, State, States, Verdict, format, hrh, humspe, psat, standardPressure, tshr } from 'zyr-ah';

const s: State = tshr({ ts: 20, hr: 0.5, p: 101325 });
const th: number = s.th;
const ok: boolean = s.status && s.verdict.kind === 'ok';
const words: string[] = s.verdict.findings.map((f) => `${f.code}: ${f.text}`);
const ip: State = hrh({ hr: 0.5, h: 20, units: 'IP', grains: true, altitude: 1000, precision: 53, rounding: 'zero', more: true });
const rho: number | undefined = ip.rho;
const many: States = tshr({ ts: Float64Array.of(20, 25), hr: 0.5, check: false });
const column: Float64Array = many.h;
const v: Verdict = many.verdict(1);
const p: number = humspe({ pv: 2000, altitude: 300 }) + psat({ t: 25 }) + standardPressure({ altitude: 0 });
const ps: Float64Array = psat({ t: Float64Array.of(0, 10) });
const text: string = format(th, 17) + KINDS.join() + CALCULATORS.join();
void [ok, words, rho, column, v, p, ps, text];

// @ts-expect-error: hr is missing
tshr({ ts: 20 });
// @ts-expect-error: units are "SI" or "IP"
tshr({ ts: 20, hr: 0.5, units: 'si' });
// @ts-expect-error: a pressure or an altitude, not both
tshr({ ts: 20, hr: 0.5, p: 101325, altitude: 0 });
// @ts-expect-error: precision is 53 or 64
tshr({ ts: 20, hr: 0.5, precision: 32 });
// @ts-expect-error: arrays give States
const wrong: State = tshr({ ts: Float64Array.of(20), hr: 0.5 });
// @ts-expect-error: a string is no number
psat({ t: '25' });
void wrong;
