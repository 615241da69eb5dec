# Every enemy kind's clip: the kind's drawn figure (art/enemy_<Kind>.parts.svg) in its parts, the
# body the code centres on ("enemy": the drawn body of a kind that is only ever normal, else a
# clear marker, as a boss hides it) and where attacks aim ("attack_target"). The angry sequence
# (1..299) runs on into the idle sequence (300..340); kinds with a performance loop decide at
# "idle_end", the others restart at the last frame. The figure stands on the enemy's spot (its
# feet lie 20 above the canvas's bottom), so the hit areas and a boss's growth rise from the
# ground; attacks aim at the middle of the body.

instance enemy_Can KIND=101
instance enemy_Trash KIND=102
instance enemy_ToxicWaste KIND=103
instance enemy_Car KIND=104
instance enemy_Dumpster KIND=105
instance enemy_TrashPile KIND=106
instance enemy_BananaPeel KIND=107
instance enemy_CanCube KIND=108
instance enemy_FutureFlier KIND=201
instance enemy_SmogMonster KIND=202
instance enemy_ChemicalFactory KIND=203
instance enemy_ChemicalFactory2 KIND=204
instance enemy_Factory KIND=205
instance enemy_DrVexley KIND=301
instance enemy_Fallox KIND=302
instance enemy_Gorvash KIND=303
instance enemy_Grabbard KIND=304
instance enemy_Oozmund KIND=305
instance enemy_Scurrik KIND=306
instance enemy_Clankrow KIND=307
instance enemy_Fallox2 KIND=308
instance enemy_FalloxFace KIND=309
instance enemy_EvilOilrig KIND=310
instance enemy_FutureFlierSide KIND=311
instance enemy_HoverVillain KIND=312
instance enemy_MetalBird KIND=313
instance enemy_MutantPlantFace KIND=314
instance enemy_MutantPlantSide KIND=315
instance enemy_MutantRat KIND=316
instance enemy_Scurrikcopter KIND=317
instance enemy_OozmundSpray KIND=318
instance enemy_OozmundSprayFace KIND=319
instance enemy_SmogMonsterSide KIND=320
instance enemy_TentacleMutant KIND=321
instance enemy_ToxicMonster KIND=322
instance enemy_ToxicMonsterSide KIND=323
instance enemy_ToxicSlime KIND=324

stage 720 1140
frames 420
label 1 angry_start
label 300 idle_start
label 340 idle_end
parts 360 480 marker enemy 360 500
marker attack_target 360 640
