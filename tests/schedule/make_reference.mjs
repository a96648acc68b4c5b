// Prints the reference table of the scheduler's test (fsrs_reference.tsv):
// cases of right/wrong answers at given times, each with the stability,
// difficulty and next interval after its last answer and the recall
// probability some days later, as computed by ts-fsrs (MIT licence, FSRS-6
// with its 21 default weights). It installs nothing; run it with ts-fsrs
// installed in a folder outside the repository:
//
//   mkdir -p /tmp/fsrs-ref && (cd /tmp/fsrs-ref && npm init -y && npm install ts-fsrs@5.4.2)
//   node tests/schedule/make_reference.mjs /tmp/fsrs-ref > tests/schedule/fsrs_reference.tsv
//
// Times are date/time values of the word file (days, the time of day as the
// fraction). Answers of one calendar day after the first are the model's
// same-day reviews (elapsed days 0); right at the first try is Good, anything
// else Again; the target retention is 0.9, no fuzz.
import { createRequire } from 'node:module';
import path from 'node:path';

const folder = process.argv[2];
if (!folder) {
  console.error('usage: node make_reference.mjs FOLDER_WITH_TS_FSRS');
  process.exit(2);
}
const require = createRequire(path.join(path.resolve(folder), 'package.json'));
const { FSRSAlgorithm, FSRSVersion, generatorParameters, Rating, default_w } = require('ts-fsrs');

if (default_w.length !== 21)
  throw new Error(`ts-fsrs ${FSRSVersion} has ${default_w.length} default weights, FSRS-6 has 21`);
const algorithm = new FSRSAlgorithm(
  generatorParameters({ request_retention: 0.9, enable_fuzz: false, enable_short_term: true }));

// Replays answers [when, right] and gives the state after the last one.
function replay(answers) {
  let state = null;
  let lastDay = 0;
  for (const [when, right] of answers) {
    const day = Math.floor(when);
    const elapsed = state ? day - lastDay : 0;
    state = algorithm.next_state(state, elapsed, right ? Rating.Good : Rating.Again);
    lastDay = day;
  }
  return state;
}

const base = 46000; // 2025-12-09
const cases = [];
const add = (name, answers, later = 7) => cases.push({ name, answers, later });

// Answers each time the last one's interval has passed; `wrongAt` are the
// indexes answered wrong.
function atEachInterval(count, wrongAt = [], start = base + 0.4) {
  const answers = [];
  let when = start;
  for (let i = 0; i < count; ++i) {
    answers.push([when, !wrongAt.includes(i)]);
    when += algorithm.next_interval(replay(answers).stability, 0);
  }
  return answers;
}

add('first_right', [[base + 0.3, true]]);
add('first_wrong', [[base + 0.3, false]], 1);
add('right_then_right_3_days', [[base + 0.3, true], [base + 3.7, true]]);
add('wrong_then_right_next_day', [[base + 0.8, false], [base + 1.2, true]]);
add('same_day_wrong_right', [[base + 0.3, false], [base + 0.31, true]], 1);
add('same_day_right_right', [[base + 0.3, true], [base + 0.9, true]]);
add('same_day_wrong_wrong_right', [[base + 0.3, false], [base + 0.4, false], [base + 0.5, true]], 2);
add('same_day_ten_rights', Array.from({ length: 10 }, (_, i) => [base + 0.5 + i / 100, true]));
add('across_midnight', [[base + 0.99, true], [base + 1.01, true]]);
add('within_one_day', [[base + 0.01, true], [base + 0.99, false]], 1);
add('right_five_times_over_a_month', [0, 3, 10, 20, 30].map(d => [base + d + 0.6, true]), 30);
add('right_at_each_interval_6', atEachInterval(6), 60);
add('right_at_each_interval_20', atEachInterval(20), 1000);
add('lapse_after_five_rights', atEachInterval(6, [5]), 3);
add('lapse_then_right_same_day', [...atEachInterval(6, [5]), [atEachInterval(6, [5])[5][0] + 0.1, true]], 3);
add('lapse_and_relearn', atEachInterval(9, [4, 5]), 10);
add('overdue_after_a_year', [[base + 0.5, true], [base + 365.5, true]], 30);
add('overdue_wrong_after_a_year', [[base + 0.5, true], [base + 2.5, true], [base + 400.5, false]], 2);
add('early_daily_rights', [0, 1, 2, 3].map(d => [base + d + 0.5, true]), 10);
add('wrong_every_day', Array.from({ length: 8 }, (_, i) => [base + i + 0.5, false]), 1);
add('wrong_right_alternating_days', Array.from({ length: 8 }, (_, i) => [base + 2 * i + 0.5, i % 2 === 1]), 4);
add('practice_runs_of_a_pupil', [
  [base + 0.40, false], [base + 0.42, false], [base + 0.45, true],
  [base + 1.70, true],
  [base + 4.30, false], [base + 4.35, true],
  [base + 5.60, true], [base + 12.5, true], [base + 30.5, true], [base + 31.2, false], [base + 31.3, true]], 5);
add('clock_before_1900', [[-20.5, true], [-17.2, true]]);

const fmt = x => x.toPrecision(12);
console.log(`# ts-fsrs ${FSRSVersion}, default weights ${default_w.join(',')}`);
console.log(['case', 'answers', 'stability', 'difficulty', 'interval', 'later', 'recall_later'].join('\t'));
for (const { name, answers, later } of cases) {
  const state = replay(answers);
  const text = answers.map(([when, right]) => `${+when.toFixed(4)}${right ? '+' : '-'}`).join(' ');
  const interval = algorithm.next_interval(state.stability, 0);
  const recall = algorithm.forgetting_curve(later, state.stability);
  console.log([name, text, fmt(state.stability), fmt(state.difficulty), interval, later, fmt(recall)].join('\t'));
}
