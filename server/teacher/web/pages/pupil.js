// One pupil: every result in the order it was made, each spoken word with its recording.
import {get} from '../api.js';
import {h, stars} from '../dom.js';
import {t} from '../i18n.js';

function result(line) {
  const parts = [];
  if (line.stars !== null) parts.push(h('span', {class: 'stars', 'aria-label': `${line.stars}/3`}, stars(line.stars)));
  if (line.score !== null) parts.push(` ${t('result.score')} ${line.score.toFixed(1)}`);
  if (line.points !== null) parts.push(`${line.points} ${t('result.points')}`);
  if (line.grade) parts.push(`${t('result.grade')} ${line.grade}`);
  if (line.seconds !== null) parts.push(h('span', {class: 'muted'}, ` · ${Math.round(line.seconds)} ${t('result.seconds')}`));
  return parts;
}

export async function showPupil(view, session, id) {
  const report = await get(`pupils/${id}`);
  const pupil = report.pupil;
  view.replaceChildren(
    h('h1', {}, pupil.name || pupil.account),
    h('p', {class: 'muted'}, `${pupil.account} · ${pupil.class || t('pupils.no_class')}` +
      (pupil.suspended ? ` · ${t('pupils.suspended')}` : '')),
    report.results.length
      ? h('table', {class: 'list'},
          h('thead', {}, h('tr', {}, ['pupil.time', 'pupil.course', 'pupil.item', 'pupil.result', 'pupil.recording']
            .map((key) => h('th', {scope: 'col'}, t(key))))),
          h('tbody', {}, report.results.map((line) => h('tr', {},
            h('td', {class: 'nowrap'}, line.time),
            h('td', {}, h('a', {href: `#/course/${line.course_id}`}, line.course), h('div', {class: 'muted small'}, line.point)),
            h('td', {}, h('div', {}, t('kind.' + line.kind)), line.item ? h('div', {class: 'sentence'}, line.item) : null),
            h('td', {}, result(line)),
            h('td', {}, line.recording ? h('audio', {controls: true, preload: 'metadata', src: line.recording}) : null)))))
      : h('p', {class: 'notice'}, t('pupil.none')));
}
