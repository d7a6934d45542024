// Sign-in cards ready for printing: each pupil's account and a QR code of a one-time sign-on
// link. Opening this page makes new codes.
import {post} from '../api.js';
import {h, svg} from '../dom.js';
import {t} from '../i18n.js';

function qrCode(qr, label) {
  const image = svg('svg', {viewBox: `0 0 ${qr.size} ${qr.size}`, role: 'img', 'aria-label': label,
                            class: 'qr', 'shape-rendering': 'crispEdges'});
  image.append(svg('rect', {width: qr.size, height: qr.size, fill: '#fff'}),
               svg('path', {d: qr.path, fill: '#000'}));
  return image;
}

export async function showCards(view, session, q) {
  const classId = q.get('class') || '';
  const reply = await post('cards', {class_id: classId ? Number(classId) : null});
  const expires = new Date(reply.expires_at * 1000).toLocaleDateString(document.documentElement.lang);
  view.replaceChildren(
    h('div', {class: 'title-row no-print'}, h('h1', {}, t('cards.title')),
      h('a', {href: '#/pupils' + (classId ? '?class=' + classId : '')}, t('cards.back')),
      h('button', {type: 'button', id: 'print', onclick: () => window.print()}, t('cards.print'))),
    reply.cards.length
      ? h('div', {class: 'cards'}, reply.cards.map((card) => h('article', {class: 'sign-in-card'},
          h('div', {class: 'card-text'},
            h('p', {class: 'school'}, session.school),
            h('p', {class: 'card-name'}, card.name || card.account),
            h('p', {}, card.class),
            h('p', {}, `${t('pupils.account')}: `, h('strong', {class: 'account'}, card.account)),
            h('p', {class: 'small'}, t('cards.scan')),
            h('p', {class: 'small muted'}, t('cards.expires', {date: expires}))),
          qrCode(card.qr, card.account))))
      : h('p', {class: 'notice'}, t('cards.none')));
}
